#pragma once
// The autoplay robot: a player that plays through the real screens. Once per frame it looks
// at the scene on show, finds the controls by the tags each screen gives them and touches
// them through the event dispatcher, as a finger would; it types into text boxes through the
// text box's keyboard interface. It never calls a screen's methods.
//
// Its round: sign up with a new e-mail address, pick a candidate, create a Full Primary game
// against a random opponent, play it (spin, answer, continue) until the game is over, then
// create a Super Tuesday game and play it to the end (another list of games can be given);
// then open the statistics tab and read out what it shows. Overlays are handled as a person
// would: first-visit hints are tapped through, the voting offer is declined, the network
// notice, a lost report's pop-up and the splash's Retry are retried, and nothing is touched
// while the waiting indicator is up.
//
// Recovery. When its screen makes no progress it does what a player does: a games list that
// shows nothing to do is looked at again (another tab and back), a create-game screen that
// never opened its map is closed (the list then shows whether the game exists), and after
// `recoverAfterSeconds` without any change the app is sent to the background and brought
// back; after twice as long again the app is restarted on the same data (`restartApp`), and
// the robot carries on with its round from its saved state (`saveState`, `loadState`).
//
// Answers: for each question the robot knows the answer with probability `knowledge` (it
// looks the question up in the question store the screen picked it from); otherwise it
// guesses one of the four choices at random. Its random numbers are its own, seeded, so the
// game's shared generator is left alone.
//
// It fails, and says why, when the time limit passes, when nothing has changed for
// `stuckSeconds`, or on a screen that has no place in its round.

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace caucora::desktop {

class Robot {
public:
    struct Options {
        std::string email;              // "" = a new one for each run
        unsigned seed = 1;
        double knowledge = 0.75;        // chance of knowing the answer to a question
        // Real seconds from the robot's first step; 0 = none. Real time, as for being stuck:
        // under the fast clock a wait for the network costs much game time and little else.
        double timeLimitSeconds = 0;
        // Real seconds without any change of screen or touch. Real, not game time: with the
        // fast clock game time runs far ahead while a reply is on its way.
        double stuckSeconds = 120;
        // The games to play, by mode, in order.
        std::vector<int> round{1, 2};
        // The first game of the round exists already (its map or the games list is on
        // show): the robot plays it instead of creating one.
        bool firstGameCreated = false;
        // After the last game, open the statistics tab and transcribe what it shows.
        bool showStatistics = true;
        // Each transcript line (scenes, questions, answers, scores, results).
        std::function<void(const std::string&)> transcript;
        // Real seconds without progress before each recovery step (see above).
        double recoverAfterSeconds = 8;
        // What a person does with the app itself; either may be left empty (that step is
        // skipped). `restartApp` quits this run; the caller starts the app again.
        std::function<void()> sendToBackgroundAndBack;
        std::function<void()> restartApp;
        int maxRestarts = 3;  // in the whole round; past them the robot stays and may fail as stuck
    };

    // One game of the round, as the robot saw it.
    struct GameRecord {
        int mode = 0;          // 1 Full Primary, 2 Super Tuesday
        bool over = false;
        bool won = false;      // the game-won screen said so
        int questions = 0;     // answers given
        int rightAnswers = 0;  // of those, the ones the store says were right
        int statesDecided = 0; // state-completion screens seen
    };

    explicit Robot(Options options);

    // Looks at the screen and acts at most once; call after every frame.
    void step();

    bool finished() const { return finished_; }
    // The robot asked for the app to be restarted (`restartApp`); this run's robot does no more.
    bool restartRequested() const { return restartRequested_; }
    bool succeeded() const { return finished_ && failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // 0 after a whole round, 1 otherwise.
    int exitCode() const { return succeeded() ? 0 : 1; }

    const std::string& email() const { return options_.email; }
    const std::vector<GameRecord>& games() const { return games_; }
    // The statistics screen's rows as shown at the end of the round (empty when not shown).
    const std::vector<std::string>& statisticsShown() const { return statistics_; }
    // Every scene shown, by readable class name, in order (repeats included).
    const std::vector<std::string>& scenesSeen() const { return scenesSeen_; }

    // The class name of a scene without the namespace, as the transcript prints it.
    static std::string sceneName(const engine::Scene* scene);

    // The round so far as text (address, games, where in the round), for a restarted app's
    // robot to carry on; `loadState` refuses a text it did not write (false, nothing changed).
    std::string saveState() const;
    bool loadState(const std::string& text);
    // Restarts asked for so far, this run's included.
    int restarts() const { return restarts_; }

private:
    void say(const std::string& line);
    void fail(const std::string& why);
    void finish();
    void acted(double pause = kPause);
    bool handleOverlays(engine::Scene* scene);
    // The recovery ladder; true when it acted.
    bool recover(engine::Scene* scene, double idleSeconds);
    void onSplash(engine::Scene* scene);
    int goalMode() const { return goal_ < options_.round.size() ? options_.round[goal_] : 0; }
    GameRecord& currentGame();
    void gameOver(bool won, const std::string& how);

    // One handler per screen, each in the file of its subsystem.
    void onSignUp(engine::Scene* scene);
    void onRegistration(engine::Scene* scene);
    bool onCandidateSelection(engine::Scene* scene);
    void onMenu(engine::Scene* scene);
    void onGamesList(engine::Scene* scene);
    void onCreateGame(engine::Scene* scene);
    void onMap(engine::Scene* scene);
    void onQuestion(engine::Scene* scene);
    void onStateCompleted(engine::Scene* scene);
    void onGameWon(engine::Scene* scene);
    void onRoundOver(engine::Scene* scene);

    // Per-question and per-screen memory; cleared when the scene changes.
    struct Visit {
        int step = 0;
        bool answered = false;
        bool menuDisabledSinceAnswer = false;
        bool reported = false;
        bool hintSeen = false;
        const engine::Node* listLayer = nullptr;  // the games list layer last looked at
        std::chrono::steady_clock::time_point listShownAt{};
        std::chrono::steady_clock::time_point arrivedAt = std::chrono::steady_clock::now();
    };

    static constexpr double kSettle = 0.5;  // seconds a new screen is left alone first
    static constexpr double kPause = 0.4;   // seconds between two touches

    Options options_;
    std::mt19937 random_;
    std::size_t goal_ = 0;             // index into the round
    std::vector<GameRecord> games_;
    bool gameCreated_ = false;         // a game of the goal's mode was asked for
    int completedBaseline_ = 0;        // completed rows of the goal's mode before its game
    int shownOutcome_ = -1;            // the game-won screen's verdict: 1 won, 0 lost, -1 none
    int emptyLooks_ = 0;               // games-list looks in a row that did not list the created game
    int recoveryLevel_ = 0;            // recovery steps taken since the last progress
    int restarts_ = 0;
    bool restartRequested_ = false;
    bool typedEmail_ = false;
    std::vector<std::string> scenesSeen_;
    std::vector<std::string> statistics_;
    const engine::Scene* lastScene_ = nullptr;
    Visit visit_;
    double sceneSince_ = 0;
    double nextActionAt_ = 0;
    double lastProgressAt_ = 0;        // game time of the last change
    std::chrono::steady_clock::time_point lastProgressWall_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point startedAt_{};  // the first step
    double now_ = 0;
    bool finished_ = false;
    std::string failure_;
};

}  // namespace caucora::desktop
