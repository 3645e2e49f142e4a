#pragma once

namespace engine {

// The sets of one decision, stored together or not at all. Begins when made; Commit stores them;
// a transaction that ends uncommitted (an exception on its way out, an early return) rolls back.
// Transactions nest: an inner one joins the outer, and rolling an inner one back dooms the outer.
class PrefsTransaction {
public:
    PrefsTransaction();
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    // Throws, with every set of the transaction undone, when the store cannot commit.
    void Commit();

private:
    bool open_ = true;
};

}  // namespace engine
