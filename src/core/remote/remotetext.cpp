/*
 * Sorts a text by two exact matches and then one prefix test, so a close text with anything
 * appended counts as a message.
 */
#include "remote/remotetext.h"

namespace kestrova {

RemoteText::Kind RemoteText::classify(const QString &text)
{
    if (text == closeRequestDispose)
        return Kind::closeRequestDispose;
    if (text == closeRequestServerNotActive)
        return Kind::closeRequestServerNotActive;
    if (text.startsWith(tickValuesPrefix))
        return Kind::tickValues;
    return Kind::message;
}

} // namespace kestrova
