/*
 * Checks the engine's array class for order, capacity and element lifetime. Integers serve where
 * only positions or capacities matter; heap strings and counted pointers show whether elements are
 * properly copied, moved and destroyed when storage shifts or is replaced. Capacity is part of the
 * tested behaviour: pushing grows it in steps from 16, while sized construction and copying take
 * exactly what they need. Iterators are plain pointers, so the tests compute positions afresh
 * after a call that may move the storage.
 */
#include "engine/core/OrvVector.h"
#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The bar after each string marks where an element ends, so shifted boundaries cannot compare
// equal.
std::string Join(Orv2::OrvVector<std::string> const& v)
{
    std::string out;
    for (auto const& s : v)
        out += s + "|";
    return out;
}

// Long enough that the standard library keeps them on the heap: a bitwise
// relocation of such strings would be caught by AddressSanitizer.
std::string Long(char c)
{
    return std::string(40, c);
}

} // namespace

TEST(OrvVector, CapacityGrowsFrom16ByDoublingAndNeverShrinks)
{
    Orv2::OrvVector<int> v;
    EXPECT_EQ(v.capacity(), 0);
    EXPECT_EQ(v.begin(), nullptr);
    for (int i = 0; i < 16; ++i)
        v.push_back(i);
    EXPECT_EQ(v.capacity(), 16);
    // The seventeenth element no longer fits in 16, which doubles the capacity to 32.
    v.push_back(16);
    EXPECT_EQ(v.capacity(), 32);
    v.resize(2);
    v.erase(v.begin(), v.end());
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), 32);

    Orv2::OrvVector<int> exact(5, 0);
    EXPECT_EQ(exact.size(), 5);
    EXPECT_EQ(exact.capacity(), 5);
    EXPECT_EQ(exact[4], 0); // value-initialised
    // Growth from an exact 5 goes to the smallest step that holds 6 elements, which is 16, and not
    // to twice 5.
    exact.push_back(1);
    EXPECT_EQ(exact.capacity(), 16);
}

TEST(OrvVector, InsertAndEraseKeepOrderWithHeapStrings)
{
    struct Case {
        char const* name;
        int initial;
        int at;
        int count;
    };
    // Tail longer or shorter than the insertion, in place or through new storage.
    Case const cases[] = {
        {"append", 3, 3, 2}, {"front of a full array", 16, 0, 1},
        {"middle, fits, short tail", 6, 5, 3}, {"middle, fits, long tail", 6, 1, 2},
        {"middle, grows", 15, 7, 4},
    };
    // In the table, 6 elements with 3 added at 5 leave a tail of 1, shorter than the gap; 2 added
    // at 1 leave a tail of 5, longer than it. 15 plus 4 passes 16 and needs new storage.
    for (auto const& c : cases) {
        Orv2::OrvVector<std::string> v;
        std::string expected;
        for (int i = 0; i < c.initial; ++i)
            v.push_back(Long(static_cast<char>('a' + i)));
        std::string const added[] = {Long('X'), Long('Y'), Long('Z'), Long('W')};
        // The position passed in may point into storage that is released, so the result is
        // measured against the new begin.
        std::string* first = v.insert(v.begin() + c.at, added, added + c.count);
        EXPECT_EQ(first - v.begin(), c.at) << c.name;
        for (int i = 0; i < c.at; ++i)
            expected += Long(static_cast<char>('a' + i)) + "|";
        for (int i = 0; i < c.count; ++i)
            expected += added[i] + "|";
        for (int i = c.at; i < c.initial; ++i)
            expected += Long(static_cast<char>('a' + i)) + "|";
        EXPECT_EQ(Join(v), expected) << c.name;

        // Taking out exactly what went in must bring back the original sequence.
        v.erase(v.begin() + c.at, v.begin() + c.at + c.count);
        EXPECT_EQ(v.size(), c.initial) << c.name;
        for (int i = 0; i < c.initial; ++i)
            EXPECT_EQ(v[i], Long(static_cast<char>('a' + i))) << c.name;
    }
}

TEST(OrvVector, EraseEdgesAndPops)
{
    Orv2::OrvVector<Orv2::UTF8String> v;
    for (char const* s : {"één", "twee", "drie"})
        v.push_back(s);
    // An empty range removes nothing and gives back its own position.
    EXPECT_EQ(v.erase(v.begin() + 1, v.begin() + 1), v.begin() + 1);
    EXPECT_EQ(v.size(), 3);
    v.pop_front();
    EXPECT_EQ(v.front(), Orv2::UTF8String("twee"));
    v.pop_back();
    v.pop_back();
    v.pop_back(); // on an empty array: nothing
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.capacity(), 16);
}

TEST(OrvVector, EraseAtTheFrontOfAnExactArrayTakesTheSmallestGrowthCapacity)
{
    struct Case {
        char const* name;
        int count;
        int from;
        int to;
        int capacity;
    };
    // Only a front erase with a longer tail moves to fresh storage.
    Case const cases[] = {
        {"first of five", 5, 0, 1, 16},
        {"front pair of five", 5, 0, 2, 16},
        {"front three of five, shorter tail", 5, 0, 3, 5},
        {"first of two, equal tail", 2, 0, 1, 2},
        {"middle of five", 5, 1, 2, 5},
    };
    for (auto const& c : cases) {
        Orv2::OrvVector<std::string> v(c.count, 0);
        for (int i = 0; i < c.count; ++i)
            v[i] = Long(static_cast<char>('a' + i));
        // With five elements, erasing two at the front leaves a tail of 3 and moves to a capacity
        // of 16; erasing three leaves a tail of 2 and stays at 5.
        v.erase(v.begin() + c.from, v.begin() + c.to);
        EXPECT_EQ(v.capacity(), c.capacity) << c.name;
        ASSERT_EQ(v.size(), c.count - (c.to - c.from)) << c.name;
        for (int i = 0; i < v.size(); ++i) {
            // Maps an index after the erase to the one before it: with 1 to 2 removed, index 0
            // stays 0 and index 1 comes from 2.
            int const source = i < c.from ? i : i + c.to - c.from;
            EXPECT_EQ(v[i], Long(static_cast<char>('a' + source))) << c.name;
        }
    }

    Orv2::OrvVector<int> exact(5, 0);
    // Takes the same path as erasing the first of five.
    exact.pop_front();
    EXPECT_EQ(exact.capacity(), 16);
}

TEST(OrvVector, InsertingItsOwnElementsAndPushingOneOfThem)
{
    Orv2::OrvVector<std::string> v;
    for (int i = 0; i < 16; ++i)
        v.push_back(Long(static_cast<char>('a' + i)));
    v.push_back(v[0]); // the storage moves under the argument
    EXPECT_EQ(v.back(), Long('a'));
    // The 17 elements sit in a capacity of 32, so this insertion fits in place and its source
    // range lies in the very tail that has to shift. The front must read b, c, a all the same.
    v.insert(v.begin(), v.begin() + 1, v.begin() + 3);
    EXPECT_EQ(v[0], Long('b'));
    EXPECT_EQ(v[1], Long('c'));
    EXPECT_EQ(v[2], Long('a'));
}

TEST(OrvVector, SearchesAndRemoval)
{
    Orv2::OrvVector<int> v;
    for (int x : {4, 7, 4, 9})
        v.push_back(x);
    EXPECT_EQ(v.find(4), v.begin());
    // Only index 1 is searched, while the 9 sits at index 3. The result is the array's end and not
    // the end of the range.
    EXPECT_EQ(v.Find(v.begin() + 1, v.begin() + 2, 9), v.end()); // absent in range: end of all
    EXPECT_EQ(v.Find(v.begin() + 1, v.end(), 4), v.begin() + 2);
    // The value is present, so the existing element is returned and the size stays at 4.
    EXPECT_EQ(*v.push_back_if_unique(7), 7);
    EXPECT_EQ(v.size(), 4);
    // Removes the first match alone: 4, 7, 4, 9 becomes 7, 4, 9. Removing the absent 5 then
    // changes nothing.
    v.remove(4);
    v.remove(5);
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[1], 4);
    EXPECT_TRUE(v.contains(9));
}

TEST(OrvVector, CopiesAreDeepAndSelfAssignmentIsHarmless)
{
    Orv2::OrvVector<std::string> a;
    a.push_back(Long('p'));
    auto& alias = a;
    // Releasing the old storage before copying would destroy the source here, as both sides are
    // one array.
    a = alias;
    Orv2::OrvVector<std::string> b(a);
    b[0] = Long('q');
    EXPECT_EQ(a[0], Long('p'));
    Orv2::OrvVector<std::string> empty;
    Orv2::OrvVector<std::string> c(empty);
    EXPECT_EQ(c.capacity(), 0);
    c = b;
    // Assignment into an array without storage allocates for the one element, not for the usual
    // 16.
    EXPECT_EQ(c.capacity(), 1);
    EXPECT_EQ(c[0], Long('q'));
}

TEST(OrvVector, SmartPointerElementsHoldAndReleaseReferences)
{
    // A local class cannot use the function's automatic variables, so the counter is static and is
    // reset below for repeated runs.
    static int deleted = 0;
    struct Obj : Orv2::BaseObject {
        ~Obj() override { ++deleted; }
    };
    deleted = 0;
    Obj* obj = new Obj;
    {
        Orv2::OrvVector<Orv2::SmartPtr<Obj>> v;
        v.push_back(obj);
        v.push_back(obj);
        for (int i = 0; i < 20; ++i)
            v.push_back(nullptr); // forces relocation
        // The raw pointer adds no reference, so the count equals the two elements holding the
        // object, even after 22 pushes have moved them to larger storage.
        EXPECT_EQ(obj->GetRefCount(), 2);
        // The temporary holds a reference only until the end of this statement, leaving one
        // element's reference for the next check.
        v.remove(Orv2::SmartPtr<Obj>(obj));
        EXPECT_EQ(obj->GetRefCount(), 1);
        v.resize(30);
        EXPECT_TRUE(v[29].IsNull());
    }
    EXPECT_EQ(deleted, 1);
}

TEST(OrvVector, RandomizeIsAPermutationAndLeavesShortRangesAlone)
{
    Orv2::OrvVector<int> single;
    single.push_back(1);
    std::srand(7);
    int const before = std::rand();
    std::srand(7);
    single.randomize();
    // The same seed gives the same first number only if randomize drew none in between.
    EXPECT_EQ(std::rand(), before); // drew no number

    Orv2::OrvVector<int> v;
    for (int i = 0; i < 50; ++i)
        v.push_back(i);
    v.randomize();
    long sum = 0;
    bool moved = false;
    for (int i = 0; i < 50; ++i) {
        sum += v[i];
        moved = moved || v[i] != i;
    }
    // The values 0 to 49 add up to 1225, so a lost or doubled element would normally show in the
    // sum.
    EXPECT_EQ(sum, 49 * 50 / 2);
    EXPECT_TRUE(moved);
}
