#pragma once
// The answer clock of the question on screen while the app is away. Going to the background
// during a question, the seconds left are saved with the time; coming back, they are given
// back less the time away, never below 0 and never more than were left (a clock set back
// while away adds nothing). Outside a question both do nothing.

namespace caucora {

void keepAnswerClockWhileAway();
void giveBackAnswerClockOnReturn();

}  // namespace caucora
