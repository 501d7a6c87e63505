#pragma once
// App-level operations: opening an address in the browser, the support-form
// address, and whether the home screen offers the daily information page.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/os/date_time.h"

class TrellApplication : public QX::SimpleSingletonComponent<TrellApplication> {
public:
    const std::string PLAYER_ID_KEY = "player_id";
    const std::string DEVICE_KEY = "device";
    const std::string OS_KEY = "os_version";
    const std::string APP_VER_KEY = "app_version";

    // Opens the address in the system browser; only http and https addresses
    // are opened (anything else is refused and false returned).
    static bool CallBrowser(const std::string& url);
    // The support-form address with the player's details; "" without an instance.
    static std::string MakeQuestionURL();
    // Whether the home screen opens the information page now; a true answer
    // records the offer.
    static bool CheckCallWebViewInformation();

    // The addresses handed to the browser so far (headless: nothing opens).
    static const std::vector<std::string>& OpenedUrls();
    // The app's version text ("1.7.0" for 10700).
    static std::string AppVersionString();
    static void ResetForTesting();

    static inline bool m_ShowWebviewInfomation = true;
    static inline os::DateTime m_ShowWebviewLocalTime = os::DateTime::Now();
};
