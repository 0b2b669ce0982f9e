#pragma once

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <iterator>
#include <list>
#include <utility>

// A cryptographic digest of a picture's size, format and pixels, so that no two different
// pictures share a key. Hashing costs a fraction of encoding.
QByteArray pixelDigest(const QImage& image);

// What the tray made of its most recent pictures (an encoded PNG, a file), so that switching
// back to an application reuses what its icon was made into instead of making it again at each
// switch. Pictures are told apart by their pixels, keyed by pixelDigest(): a switch hands over
// a new QIcon each time.
template <typename Value>
class RecentImages {
public:
    explicit RecentImages(int capacity) : m_capacity(std::max(capacity, 1)) {}

    // What is kept for `key`, now the most recent; nullptr when nothing is.
    Value* find(const QByteArray& key) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const auto& entry) { return entry.first == key; });
        if (found == m_entries.end()) {
            return nullptr;
        }
        m_entries.splice(m_entries.begin(), m_entries, found);
        return &m_entries.front().second;
    }

    // Keeps `value` for `key` as the most recent; the least recent beyond the capacity goes.
    Value& insert(QByteArray key, Value value) {
        m_entries.emplace_front(std::move(key), std::move(value));
        while (int(m_entries.size()) > m_capacity) {
            m_entries.pop_back();
        }
        return m_entries.front().second;
    }

private:
    std::list<std::pair<QByteArray, Value>> m_entries;
    int m_capacity;
};
