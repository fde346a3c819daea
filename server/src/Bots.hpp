#pragma once
// Bot opponents. A bot plays on the server the moment its turn comes, with its own accuracy,
// so that one person can play a whole game alone. All bots draw from one generator; a fixed
// seed (--bot-seed) makes their play repeatable for the same sequence of requests.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>

#include "Game.hpp"

namespace caucora::server {

class BotBrain {
public:
    // Without a seed the generator is seeded from the system's entropy source.
    explicit BotBrain(std::optional<std::uint64_t> seed);

    // Called once per answer a bot gives: the category and whether it was right.
    using AnswerListener = std::function<void(int category, bool right)>;

    // Plays `seat`'s Full Primary turn until the bot misses or the game ends.
    void playFullPrimaryTurn(Game& game, int seat, double accuracy, const AnswerListener& onAnswer);
    // Plays `seat`'s Super Tuesday run.
    void playSuperTuesdayRun(Game& game, int seat, double accuracy, const AnswerListener& onAnswer);
    // A uniform pick in [0, count).
    std::size_t pick(std::size_t count);

private:
    bool answers(double accuracy);

    std::mutex mutex_;
    std::mt19937_64 random_;
};

}  // namespace caucora::server
