#pragma once
// Storing the questions the server sends (the reply's array "allquestions") in the question
// file, keeping the asked flag of every question already stored. Questions absent from the
// reply stay as they are.
//
// Rows are written in batches, each one multi-row statement: elements 0 to 50, then 51 to
// 100, 101 to 150 … (element indices of the reply), the last element closing the final
// batch. The batches share one transaction. A batch that fails leaves the rows it would
// have replaced untouched and the other batches are kept; a failure that undoes the
// transaction (a full disk) keeps nothing of the download, and so does a crash before its
// commit.
//
// Elements are checked first: one that is no object, lacks one of "qid", "question",
// "choice1" … "choice4", "category_id", "correct_answer" or has one that is not a string, or
// whose "correct_answer" equals none of its choices, is skipped with a log line. The answer
// is the first choice (1 to 4) equal to "correct_answer".
//
// When every batch was written, the stored flag "kCollectAllQuestion" is set, so the next
// start does not download again; after a failure it stays as it was and the download is
// repeated.

#include <string>

namespace caucora {

class CMSql;

struct QuestionDownloadResult {
    int stored = 0;         // rows written
    int skipped = 0;        // elements left out
    bool complete = false;  // the reply was read and every batch written
};

// Reopens the store's connection, makes sure the table exists, and stores the reply.
QuestionDownloadResult storeDownloadedQuestions(CMSql& store, const std::string& replyJson);

}  // namespace caucora
