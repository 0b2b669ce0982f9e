#pragma once

#include "updater/AppcastItem.h"
#include "updater/UpdateError.h"

// Told the outcome of every check that completes; called on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;
    virtual void didFindValidUpdate(const AppcastItem& item) = 0;
    virtual void didNotFindUpdate() = 0;
    // The feed could not be fetched or read.
    virtual void didFailCheck(const UpdateError& error) = 0;
};
