#pragma once

// What the bare X probes share: one clock for every probe of a run, and atom lookup.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

// CLOCK_MONOTONIC, the clock bench/run and every probe timestamp with.
inline long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
