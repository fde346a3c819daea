/*
 * Builds question objects and looks up their choices by number. Creation fails when the answer
 * names none of the four choices.
 */
#include "data/CMQuestion.hpp"

namespace caucora {

CMQuestion* CMQuestion::create(int id, std::string question, std::string choice1, std::string choice2,
                               std::string choice3, std::string choice4, int answer) {
    return engine::createAutoreleased<CMQuestion>(id, std::move(question), std::move(choice1), std::move(choice2),
                                                  std::move(choice3), std::move(choice4), answer);
}

bool CMQuestion::init(int id, std::string question, std::string choice1, std::string choice2, std::string choice3,
                      std::string choice4, int answer) {
    // Checked before any field is written: 1 and 4 pass, while 0 or 5 is refused and leaves the
    // object at its defaults.
    if (answer < 1 || answer > 4) return false;
    id_ = id;
    question_ = std::move(question);
    choice1_ = std::move(choice1);
    choice2_ = std::move(choice2);
    choice3_ = std::move(choice3);
    choice4_ = std::move(choice4);
    answer_ = answer;
    return true;
}

const std::string& CMQuestion::getChoice(int number) const {
    // Static, so the reference returned for a number such as 0 or 5 stays valid after the call.
    static const std::string none;
    switch (number) {
        case 1: return choice1_;
        case 2: return choice2_;
        case 3: return choice3_;
        case 4: return choice4_;
        default: return none;
    }
}

}  // namespace caucora
