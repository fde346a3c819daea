#pragma once
// The question on screen: its id, its text, the four choices in the order shown, and which
// of them (1 to 4) is correct.

#include <string>

#include "engine/Ref.hpp"

namespace caucora {

class CMQuestion : public engine::Ref {
public:
    static CMQuestion* create(int id, std::string question, std::string choice1, std::string choice2,
                              std::string choice3, std::string choice4, int answer);
    bool init(int id, std::string question, std::string choice1, std::string choice2, std::string choice3,
              std::string choice4, int answer);

    int getId() const { return id_; }
    const std::string& getQuestion() const { return question_; }
    const std::string& getChoice1() const { return choice1_; }
    const std::string& getChoice2() const { return choice2_; }
    const std::string& getChoice3() const { return choice3_; }
    const std::string& getChoice4() const { return choice4_; }
    // Choice `number` (1 to 4); empty for any other number.
    const std::string& getChoice(int number) const;
    // 1 to 4.
    int getAnswer() const { return answer_; }
    bool isCorrect(int choice) const { return choice == answer_; }

    CMQuestion() = default;

private:
    int id_ = 0;
    std::string question_, choice1_, choice2_, choice3_, choice4_;
    int answer_ = 0;
};

}  // namespace caucora
