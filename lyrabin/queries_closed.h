#pragma once
// Closes both query components on every way out of a run or an undo, so a
// later one may name another database.
#include "platform/query.h"

namespace lyrabin {

class QueriesClosed {
public:
    QueriesClosed(platform::Query& a, platform::Query& b) : a_(a), b_(b) {}
    // An empty connection string lets go of the database files as well, so a
    // database replaced on disk meanwhile is opened afresh.
    ~QueriesClosed() {
        for (platform::Query* q : {&a_, &b_}) {
            try {
                q->Close();
                q->SetConnectionString("");
            } catch (...) {
            }
        }
    }
    QueriesClosed(const QueriesClosed&) = delete;
    QueriesClosed& operator=(const QueriesClosed&) = delete;

private:
    platform::Query& a_;
    platform::Query& b_;
};

}  // namespace lyrabin
