#pragma once

#include "web/webprompterport.h"

namespace kestrova {

// The application's prompter screen and editor as the web pages reach them.
class AppWebPort : public WebPrompterPort
{
public:
    // The prompter screen's controller while that screen is on top.
    PrompterController *prompter() const override;
    // The editor's open document, as F5 starts it.
    bool startPrompter() override;
};

} // namespace kestrova
