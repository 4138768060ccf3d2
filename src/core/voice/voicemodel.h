#pragma once

#include <QString>

#include <optional>

namespace kestrova {

// Where the recogniser's English acoustic model and pronunciation dictionary are installed.
// KESTROVA_VOICE_MODEL_DIR overrides the system's model folder (tests point it elsewhere).
struct VoiceModel
{
    QString acousticModelDir;
    QString dictionaryPath;

    // None when the model is not installed.
    static std::optional<VoiceModel> find();
};

} // namespace kestrova
