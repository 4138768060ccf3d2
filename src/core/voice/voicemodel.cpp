/*
 * Looks for the recogniser's model under the environment's folder or else the one fixed at build
 * time, and answers its paths only when both the acoustic model's mdef file and the dictionary
 * exist.
 */
#include "voicemodel.h"

#include <QDir>
#include <QFileInfo>

namespace kestrova {

std::optional<VoiceModel> VoiceModel::find()
{
    const QString root = qEnvironmentVariableIsSet("KESTROVA_VOICE_MODEL_DIR")
                             ? qEnvironmentVariable("KESTROVA_VOICE_MODEL_DIR")
                             : QStringLiteral(KESTROVA_POCKETSPHINX_MODEL_DIR);
    const QDir english(root + QStringLiteral("/en-us"));
    VoiceModel model{english.filePath(QStringLiteral("en-us")), english.filePath(QStringLiteral("cmudict-en-us.dict"))};
    if (!QFileInfo::exists(model.acousticModelDir + QStringLiteral("/mdef")) || !QFileInfo::exists(model.dictionaryPath))
        return std::nullopt;
    return model;
}

} // namespace kestrova
