#pragma once

#include "updater/AppcastItem.h"

// Told the outcome of every check that completes; called on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    virtual void didFindValidUpdate(const AppcastItem& item) = 0;
    virtual void didNotFindUpdate() = 0;
};
