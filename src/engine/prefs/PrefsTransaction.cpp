#include "engine/prefs/PrefsTransaction.h"

#include <exception>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"

namespace engine {

PrefsTransaction::PrefsTransaction() {
    PlayerPrefs::Begin();
}

PrefsTransaction::~PrefsTransaction() {
    if (!open_) {
        return;
    }
    try {
        PlayerPrefs::Rollback();
    } catch (const std::exception& e) {
        Log::Exception(std::string("PrefsTransaction: cannot roll back: ") + e.what());
    }
}

void PrefsTransaction::Commit() {
    // Closed before the commit: a failed commit has already rolled everything back.
    open_ = false;
    PlayerPrefs::Commit();
}

}  // namespace engine
