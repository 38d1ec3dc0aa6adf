#pragma once

#include <string>
#include <vector>

// Every popup of the game, each as the player meets it: the names to show, in order (the reset
// question opens over the restart menu). Tests that walk every popup share this list.
inline const std::vector<std::vector<std::string>>& EveryPopupAsOpened() {
  static const std::vector<std::vector<std::string>> popups = {{"PopupSettings"},
                                                               {"PopupLeaveAReview"},
                                                               {"PopupVault"},
                                                               {"PopupVaultResume"},
                                                               {"PopupLevel"},
                                                               {"RestartMenu"},
                                                               {"RestartMenu", "PopupSureForReset"}};
  return popups;
}
