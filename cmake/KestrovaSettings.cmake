# Build settings. Safe defaults; no real secret is ever committed.
set(KESTROVA_API_URL "" CACHE STRING "Server API base address (empty: the start-up check is skipped)")
set(KESTROVA_API_KEY "" CACHE STRING "Server API key")
# 44-character base64 AES-256 key. The default is a development key only.
set(KESTROVA_ENCRYPTION_KEY "a2VzdHJvdmEtZGV2ZWxvcG1lbnQta2V5LTMyYnl0ZXM=" CACHE STRING "String cipher key (base64, 32 bytes)")
set(KESTROVA_EMAIL "support@kestrova.example" CACHE STRING "Contact e-mail address")
set(KESTROVA_LEGALESE "Copyright (c) 2026 Kestrova" CACHE STRING "Legal line of the about box")
set(KESTROVA_BUILD_NUMBER "1" CACHE STRING "Build number shown next to the version")
