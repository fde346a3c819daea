/*
 * Plays bot turns by drawing random right or wrong answers and feeding them to the game rules. A
 * Full Primary turn goes through answerQuestion one answer at a time, while a Super Tuesday run is
 * totalled first and handed to playRun once. Both hold mutex_ throughout, listener calls included,
 * so a listener must not call back into the same BotBrain.
 */
#include "Bots.hpp"

#include "Content.hpp"
#include "GameRules.hpp"

namespace caucora::server {

namespace {
std::uint64_t entropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

BotBrain::BotBrain(std::optional<std::uint64_t> seed) : random_(seed ? *seed : entropySeed()) {}

// Takes no lock itself, because both turn methods already hold the non-recursive mutex_ when they
// call it.
bool BotBrain::answers(double accuracy) { return std::bernoulli_distribution(accuracy)(random_); }

std::size_t BotBrain::pick(std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    return count == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

void BotBrain::playFullPrimaryTurn(Game& game, int seat, double accuracy, const AnswerListener& onAnswer) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uniform_int_distribution<int> category(1, kCategoryCount);
    // Every right answer takes at least one delegate, so the turn ends within the game's total.
    while (!game.completed && game.turn == seat) {
        const int c = category(random_);
        const bool right = answers(accuracy);
        answerQuestion(game, seat, right);
        if (onAnswer) onAnswer(c, right);
    }
}

void BotBrain::playSuperTuesdayRun(Game& game, int seat, double accuracy, const AnswerListener& onAnswer) {
    std::lock_guard<std::mutex> lock(mutex_);
    int right = 0;
    for (int q = 0; q < game.maxQuestions; ++q) {
        const bool ok = answers(accuracy);
        right += ok ? 1 : 0;
        // Categories rotate: q 0 to 4 gives 1 to 5, and q 5 gives 1 again.
        if (onAnswer) onAnswer(q % kCategoryCount + 1, ok);
    }
    // A person takes 12 to 28 seconds a question; keep the run inside the clock.
    std::uniform_int_distribution<int> perQuestion(12, 28);
    int seconds = 0;
    for (int q = 0; q < game.maxQuestions; ++q) seconds += perQuestion(random_);
    playRun(game, seat, right, std::min(seconds, game.maxTime));
}

}  // namespace caucora::server
