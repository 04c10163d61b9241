// A list of strings that may keep itself sorted.
//
// Ordering and equality are the user's locale's comparison without regard to
// case (CompareText). A sorted list holds every name once: Add of a name that
// equals one already there, by that comparison, leaves the list as it is, and
// making a list sorted drops such duplicates. An unsorted list keeps the
// order and the duplicates it was given.
#pragma once

#include "Component.h"

#include <string>
#include <vector>

class TStringList : public TObject {
public:
    // <0, 0 or >0 as a sorts before, equals or sorts after b, without regard
    // to case, in the user's locale (on Windows the system's locale
    // comparison; elsewhere the C library's current locale).
    static int CompareText(const std::string& a, const std::string& b);

    // The index the name now has; in a sorted list that may be the index of
    // the equal name that was already there.
    int Add(const std::string& s);
    int Count() const { return static_cast<int>(items_.size()); }
    // Throws std::out_of_range for an index outside 0..Count()-1.
    const std::string& Strings(int index) const { return items_.at(index); }
    void Clear() { items_.clear(); }

    // Sorted lists only (false otherwise): true when the name is there.
    // `index` gets its position, or where it would go when it is not there.
    bool Find(const std::string& s, int& index) const;
    // Position of the name, or -1.
    int IndexOf(const std::string& s) const;

    // Replaces the contents with the names of `source`, in its order; a
    // sorted list sorts them and drops duplicates.
    void Assign(const TStringList& source);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);

private:
    std::vector<std::string> items_;
    bool sorted_ = false;
};
