#pragma once

namespace kestrova {

// Why voice follow cannot listen.
enum class VoiceFollowProblem { noMicrophone, modelNotInstalled, unsupportedLanguage };

} // namespace kestrova
