#pragma once

#include "web/webprompterport.h"

namespace kestrova {

class HeadlessHostPort;

// The web pages' way to the headless host's prompter; startPrompter opens the editor's document.
class HeadlessWebPort : public WebPrompterPort
{
public:
    explicit HeadlessWebPort(HeadlessHostPort &host);

    PrompterController *prompter() const override;
    bool startPrompter() override;

private:
    HeadlessHostPort &_host;
};

} // namespace kestrova
