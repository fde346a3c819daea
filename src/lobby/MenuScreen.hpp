#pragma once
// The screens of the lobby's menu scene.

namespace caucora {

enum MenuScreen : int {
    kMenuScreenGamesList = 1,
    kMenuScreenStore = 2,
    kMenuScreenStatistics = 3,
    kMenuScreenSettings = 4,
    kMenuScreenAbout = 5,
    kMenuScreenPrivacyPolicy = 6,
    kMenuScreenHowToPlay = 7,
};

}  // namespace caucora
