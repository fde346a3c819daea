/*
 * Plays a round of games from a single per-frame entry point. step reads both clocks, notices a
 * new scene, checks the time and stuck limits, lets recovery and overlays go first, and then hands
 * the scene to a handler chosen by its dynamic type. After a touch, acted sets the earliest moment
 * for the next one and restarts the idle measurement. goal_ indexes options_.round and picks the
 * mode that currentGame records under; gameOver closes that record and moves goal_ on. Once
 * finished_ or restartRequested_ is set, step returns at once, and saveState and loadState carry
 * the progress into the next run.
 */
#include "Robot.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "NodeSearch.hpp"
#include "Touching.hpp"
#include "account/PasswordScene.hpp"
#include "account/PopUpLayer.hpp"
#include "engine/MenuItem.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "account/SignUpScene.hpp"
#include "account/SplashLayer.hpp"
#include "account/SplashScene.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "engine/TransitionScene.hpp"
#include "game/CMGameScene.hpp"
#include "game/GameWonScene.hpp"
#include "game/ReportRetryPopUp.hpp"
#include "game/MapScene.hpp"
#include "game/StateCompletitionScene.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/CandidateSelectionScene.hpp"
#include "lobby/MenuScene.hpp"
#include "menus/TutorialLayer.hpp"

namespace caucora::desktop {

// options_ is declared before random_ in the class, so it is already filled when its seed is read
// here. Swapping the two members would seed the generator from an object not yet constructed.
Robot::Robot(Options options) : options_(std::move(options)), random_(options_.seed) {
    gameCreated_ = options_.firstGameCreated;
    if (options_.email.empty()) {
        // A new address each run, so the server always offers to create the account (the
        // clock, not the seeded generator, keeps the answers of a seed the same).
        const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        options_.email = "robot" + std::to_string(options_.seed) + "-" + std::to_string(stamp) + "@caucora.example";
    }
}

std::string Robot::sceneName(const engine::Scene* scene) {
    if (!scene) return "(none)";
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence the std::free deleter. When it fails, the
    // mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*scene).name();
    const std::size_t separator = text.rfind("::");
    // The text after the last "::" is kept, so a::b::Scene becomes Scene.
    return separator == std::string::npos ? text : text.substr(separator + 2);
}

void Robot::say(const std::string& line) {
    if (options_.transcript) options_.transcript(line);
}

void Robot::fail(const std::string& why) {
    // The first reason stands: a later call cannot overwrite failure_. succeeded() depends on that
    // string being non-empty after a failure, so why must not be empty.
    if (finished_) return;
    failure_ = why;
    finished_ = true;
    say("robot: FAILED: " + why);
}

void Robot::finish() {
    finished_ = true;
    say("robot: round complete: " + std::to_string(games_.size()) + " games played to the end");
}

// The pause is in game seconds, while the idle time is measured on the wall clock. With now_ at
// 10.0 and the default pause of 0.4, step makes no ordinary touch before 10.4. Resetting
// recoveryLevel_ puts the recovery ladder back on its first rung.
void Robot::acted(double pause) {
    nextActionAt_ = now_ + pause;
    lastProgressAt_ = now_;
    lastProgressWall_ = std::chrono::steady_clock::now();
    recoveryLevel_ = 0;
}

// A new record starts when there is none, when the last has another mode, or when it is over; the
// last test keeps two games of the same mode apart. The push_back may move the records, so don't
// hold a returned reference across another call. Past the last game goalMode() is 0, but step
// sends those frames to onRoundOver before any game handler.
Robot::GameRecord& Robot::currentGame() {
    if (games_.empty() || games_.back().mode != goalMode() || games_.back().over) {
        games_.push_back(GameRecord{});
        games_.back().mode = goalMode();
    }
    return games_.back();
}

void Robot::gameOver(bool won, const std::string& how) {
    // Fetched before goal_ moves on, because currentGame picks the record by the mode of the
    // current goal.
    GameRecord& game = currentGame();
    if (game.over) return;
    game.over = true;
    game.won = won;
    say(std::string("robot: ") + (game.mode == 1 ? "Full Primary" : "Super Tuesday") + " game over: " +
        (won ? "won" : "lost") + " (" + how + "), " + std::to_string(game.rightAnswers) + " of " +
        std::to_string(game.questions) + " answers right");
    // These three describe the game just ended; left set, they would be taken for facts about the
    // next one.
    gameCreated_ = false;
    completedBaseline_ = 0;
    shownOutcome_ = -1;
    ++goal_;
    // With showStatistics on, the round stays open here and step passes the following frames to
    // onRoundOver.
    if (goal_ >= options_.round.size() && !options_.showStatistics) finish();
}

void Robot::step() {
    if (finished_ || restartRequested_) return;
    if (options_.round.empty()) return finish();
    engine::Director* director = engine::Director::getInstance();
    now_ = director->getGameTime();
    const auto wallNow = std::chrono::steady_clock::now();
    // A default-constructed time point marks a robot that has not stepped yet, so the time limit
    // counts from the first step and not from construction.
    if (startedAt_ == std::chrono::steady_clock::time_point{}) startedAt_ = wallNow;
    // Checked before the early return for transitions, so a screen change that hangs still runs
    // into the limit.
    if (options_.timeLimitSeconds > 0 &&
        std::chrono::duration<double>(wallNow - startedAt_).count() >= options_.timeLimitSeconds) {
        fail("time limit of " + std::to_string(static_cast<int>(options_.timeLimitSeconds)) + " s passed on " +
             sceneName(director->getRunningScene()));
        return;
    }
    engine::Scene* scene = director->getRunningScene();
    // A screen change is under way: the next frame shows the new screen.
    if (!scene || director->getNextScene() || dynamic_cast<engine::TransitionScene*>(scene)) return;

    // A new scene counts as progress and clears the per-visit memory, which lets the handlers
    // report and act once again.
    if (scene != lastScene_) {
        lastScene_ = scene;
        sceneSince_ = now_;
        lastProgressAt_ = now_;
        lastProgressWall_ = std::chrono::steady_clock::now();
        recoveryLevel_ = 0;
        visit_ = Visit{};
        scenesSeen_.push_back(sceneName(scene));
        say("robot: scene " + scenesSeen_.back());
    }
    // Measured after the reset above, so a scene that has just appeared starts near zero.
    const std::chrono::duration<double> idle = std::chrono::steady_clock::now() - lastProgressWall_;
    if (idle.count() > options_.stuckSeconds) {
        fail("nothing happened for " + std::to_string(static_cast<int>(options_.stuckSeconds)) + " s on " +
             sceneName(scene));
        return;
    }
    // Recovery comes before the settling, pause and waiting-indicator checks; otherwise an
    // indicator that stays up would keep it from ever running.
    if (recover(scene, idle.count())) return;
    if (now_ - sceneSince_ < kSettle || now_ < nextActionAt_) return;
    // A request is on its way: the waiting indicator swallows every touch until it returns.
    if (scene->getChildByTag(kWaitingPopUpTag)) return;
    if (handleOverlays(scene)) return;
    // From here on the screen's type no longer matters: with all games over, the dispatch below is
    // not reached.
    if (goal_ >= options_.round.size()) return onRoundOver(scene);

    if (dynamic_cast<SplashScene*>(scene)) return onSplash(scene);
    if (dynamic_cast<SignUpScene*>(scene)) return onSignUp(scene);
    if (dynamic_cast<RegisterWithUsScene*>(scene)) return onRegistration(scene);
    if (dynamic_cast<CandidateSelectionScene*>(scene)) {
        // A missing select button is a failure on this screen, whereas onRegistration takes the
        // same false to mean that the selection has not appeared yet.
        if (!onCandidateSelection(scene)) fail("the candidate selection screen has no select button (tag 6006)");
        return;
    }
    if (dynamic_cast<PasswordScene*>(scene)) return fail("the server says " + options_.email + " has an account already");
    if (dynamic_cast<MenuScene*>(scene)) return onMenu(scene);
    if (dynamic_cast<CMChallengeScene*>(scene)) return onCreateGame(scene);
    if (dynamic_cast<MapScene*>(scene)) return onMap(scene);
    if (dynamic_cast<CMGameScene*>(scene)) return onQuestion(scene);
    if (dynamic_cast<StateCompletitionScene*>(scene)) return onStateCompleted(scene);
    if (dynamic_cast<GameWonScene*>(scene)) return onGameWon(scene);
    fail("unexpected screen " + sceneName(scene));
}

bool Robot::recover(engine::Scene* scene, double idleSeconds) {
    const double every = options_.recoverAfterSeconds;
    // The threshold grows with the level. With 8 seconds, the first step comes at 8 and the second
    // at 16; at 15 seconds and level 1 nothing happens. A value of 0 or less turns recovery off.
    // From level 2 a restart is preferred, and once the restarts are used up the background step
    // repeats every further 8 seconds.
    if (every <= 0 || idleSeconds < every * (recoveryLevel_ + 1)) return false;
    ++recoveryLevel_;
    // Progress stays where it was: a step that helps shows as a change of screen or a touch.
    if (recoveryLevel_ >= 2 && options_.restartApp && restarts_ < options_.maxRestarts) {
        // The counter and the flag are set before the callback, so a saveState made inside it
        // already includes this restart and maxRestarts holds across runs.
        ++restarts_;
        say("robot: no progress on " + sceneName(scene) + ", restarting the app");
        restartRequested_ = true;
        options_.restartApp();
        return true;
    }
    if (options_.sendToBackgroundAndBack) {
        say("robot: no progress on " + sceneName(scene) + ", to the background and back");
        options_.sendToBackgroundAndBack();
        return true;
    }
    // Without a usable callback the level has still risen, and step carries on with its normal
    // work in this frame.
    return false;
}

void Robot::onSplash(engine::Scene* scene) {
    // It leaves by itself once the data is current; a stop shows a Retry button.
    if (!tapNode(findItem(scene, SplashLayer::kRetryButtonTag))) return;
    say("robot: splash stopped, retrying");
    acted(2.0);
}

// Writes whitespace-separated keys and values that loadState reads back with >>, so the address
// must contain no spaces. A new key, or a new field in a game line, has to be added to both
// methods. The round itself is not stored, only the index into it, so the next run needs the same
// options_.round.
std::string Robot::saveState() const {
    std::ostringstream out;
    out << "caucora-robot-state 1\n"
        << "email " << options_.email << "\n"
        << "goal " << goal_ << "\n"
        << "created " << (gameCreated_ ? 1 : 0) << "\n"
        << "baseline " << completedBaseline_ << "\n"
        << "outcome " << shownOutcome_ << "\n"
        << "typed " << (typedEmail_ ? 1 : 0) << "\n"
        << "restarts " << restarts_ << "\n";
    for (const GameRecord& game : games_) {
        out << "game " << game.mode << ' ' << game.over << ' ' << game.won << ' ' << game.questions << ' '
            << game.rightAnswers << ' ' << game.statesDecided << "\n";
    }
    return out.str();
}

// Everything is read into locals and copied to the members after the last check, which is how a
// refused text leaves the robot unchanged. Keys other than the address may be missing and then
// keep the defaults below.
bool Robot::loadState(const std::string& text) {
    std::istringstream in(text);
    std::string magic;
    int version = 0;
    if (!(in >> magic >> version) || magic != "caucora-robot-state" || version != 1) return false;
    std::string email;
    std::size_t goal = 0;
    int created = 0, baseline = 0, outcome = -1, typed = 0, restarts = 0;
    std::vector<GameRecord> games;
    std::string key;
    while (in >> key) {
        bool read = true;
        if (key == "email") read = static_cast<bool>(in >> email);
        else if (key == "goal") read = static_cast<bool>(in >> goal);
        else if (key == "created") read = static_cast<bool>(in >> created);
        else if (key == "baseline") read = static_cast<bool>(in >> baseline);
        else if (key == "outcome") read = static_cast<bool>(in >> outcome);
        else if (key == "typed") read = static_cast<bool>(in >> typed);
        else if (key == "restarts") read = static_cast<bool>(in >> restarts);
        else if (key == "game") {
            GameRecord game;
            read = static_cast<bool>(in >> game.mode >> game.over >> game.won >> game.questions >> game.rightAnswers >>
                                     game.statesDecided);
            games.push_back(game);
        } else {
            read = false;
        }
        if (!read) return false;
    }
    // A goal equal to the round's size is accepted: all games are over, but the statistics may
    // still be due.
    if (email.empty() || goal > options_.round.size()) return false;
    // Replaces the address the constructor made up, so the restarted robot keeps its account.
    options_.email = email;
    goal_ = goal;
    gameCreated_ = created != 0;
    completedBaseline_ = baseline;
    shownOutcome_ = outcome;
    typedEmail_ = typed != 0;
    restarts_ = restarts;
    games_ = std::move(games);
    return true;
}

// Returns true when the frame is used up, so step leaves the screen beneath alone.
bool Robot::handleOverlays(engine::Scene* scene) {
    // A first-visit hint swallows every touch; each tap shows its next page.
    if (scene->getChildByTag(TutorialLayer::kTag)) {
        if (!visit_.hintSeen) say("robot: hint tapped through");
        visit_.hintSeen = true;
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        tapAt(engine::Vec2{visible.width / 2, visible.height / 2});
        acted();
        return true;
    }
    // The end report of a question was lost: the pop-up sends it again.
    if (auto* lost = findFirstOfType<ReportRetryPopUp>(scene)) {
        if (tapNode(findItem(lost, ReportRetryPopUp::kRetryItemTag))) say("robot: report lost, trying again");
        acted(2.0);
        return true;
    }
    PopUpLayer* popUp = findFirstOfType<PopUpLayer>(scene);
    if (!popUp) return false;
    switch (popUp->getKind()) {
        case kPopUpVoting:
            say("robot: voting offer declined");
            tapNode(findItem(popUp, PopUpLayer::kNotVotingButtonTag));
            acted();
            return true;
        case kPopUpNetworkFailure:
            say("robot: network notice, retrying");
            tapNode(findItem(popUp, PopUpLayer::kRetryButtonTag));
            acted(2.0);
            return true;
        case kPopUpWaiting:
            // No acted() here: the idle time keeps growing, so a wait without end leads to
            // recovery.
            return true;
        default:
            return false;  // the password offer is left to the screen's own handling
    }
}

}  // namespace caucora::desktop
