#pragma once
// The layout of the question file: the two tables, exactly as existing files have them, and
// the column positions through which a question row is read.

namespace caucora::schema {

// Name of the question file, appended to the writable directory as the platform reports it.
inline constexpr const char* kQuestionFileName = "/caucora.sqlite";

inline constexpr const char* kCreateQuestionTable =
    "CREATE TABLE question (idx VARCHAR NOT NULL PRIMARY KEY,ques VARCHAR, choice1 VARCHAR, choice2 VARCHAR, "
    "choice3 VARCHAR, choice4 VARCHAR, ans int,category int,flag int)";

// Lets a pick reach the unasked questions of one category without scanning the whole table.
inline constexpr const char* kCreateQuestionCategoryIndex =
    "CREATE INDEX IF NOT EXISTS question_by_category_flag ON question (category, flag)";

inline constexpr const char* kCreateSuperTuesdayTable =
    "CREATE TABLE superTuesdayTable (idx integer NOT NULL PRIMARY KEY AUTOINCREMENT,category VARCHAR, answer VARCHAR)";

// Every question query selects the columns in this order, so a row reads by position.
inline constexpr const char* kQuestionColumns = "idx, ques, choice1, choice2, choice3, choice4, ans, category, flag";

enum QuestionColumn {
    kIdx = 0,
    kQues = 1,
    kChoice1 = 2,
    kChoice2 = 3,
    kChoice3 = 4,
    kChoice4 = 5,
    kAns = 6,
    kCategory = 7,
    kFlag = 8,
};

}  // namespace caucora::schema
