#pragma once
// The tags that name the scenes the game recognises when one is on screen. Each scene sets
// its own tag; code that must know which scene is up (the channel, the shared node, other
// screens) compares with these names instead of including the scene.

namespace caucora {

inline constexpr int kMenuSceneTag = 11111;       // MenuScene, the lobby with its tab bar
inline constexpr int kFriendsSceneTag = 22222;    // GameWithFriendScene, the Facebook friends
inline constexpr int kSplashSceneTag = 55555;     // SplashScene
inline constexpr int kChallengeSceneTag = 66666;  // CMChallengeScene, the create-game scene

}  // namespace caucora
