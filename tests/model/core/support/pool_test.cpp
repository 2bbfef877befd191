#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/support/pool.h"
#include "core/support/pool_array.h"
#include "core/support/dpozefilt.h"
#include "scripted_prompter.h"

namespace {

// Distinct addresses to stand for owner components; never dereferenced.
TComponentBase* FakeOwner(int i) {
  static char storage[4];
  return reinterpret_cast<TComponentBase*>(storage + i);
}

class PoolTest : public ::testing::Test {
 protected:
  ScriptedPrompter prompter;
  std::unique_ptr<TDPoZeFiltList> pool = std::make_unique<TDPoZeFiltList>(&prompter);
};

TEST_F(PoolTest, GivenBackArrayIsLentAgainWithItsContents) {
  TComplex* c = pool->GetComplexArray();
  double* r = pool->GetRealArray();
  ASSERT_TRUE(c && r);
  c[999] = {1.5, -2.5};
  r[999] = 3.25;
  pool->ReleaseComplexArray(c);
  pool->ReleaseRealArray(r);
  EXPECT_EQ(pool->GetComplexArray(), c);
  EXPECT_EQ(pool->GetRealArray(), r);
  EXPECT_EQ(c[999], TComplex(1.5, -2.5));
  EXPECT_EQ(r[999], 3.25);
  EXPECT_EQ(pool->complexArrayCount(), 1);
  EXPECT_EQ(pool->realArrayCount(), 1);
}

// A part's pool array starts at its value though the block it is lent was
// given back dirty, goes back to the pool with the part, and has memory of
// its own without a pool.
TEST_F(PoolTest, PoolArrayStartsFilledWhateverTheBlockHeld) {
  TComplex* dirty = pool->GetComplexArray();
  std::fill(dirty, dirty + TDPoZeFiltList::kArrayPoints, TComplex(7, 7));
  pool->ReleaseComplexArray(dirty);
  {
    PoolArray<TComplex> a;
    a.Borrow(pool.get(), TComplex(1, 0));
    EXPECT_EQ(a.data(), dirty);
    EXPECT_TRUE(std::all_of(a.data(), a.data() + a.size(), [](TComplex v) { return v == TComplex(1, 0); }));
    PoolArray<double> r;
    r.Borrow(pool.get());
    r[999] = 2;
  }
  EXPECT_EQ(pool->GetComplexArray(), dirty);  // given back with the part
  EXPECT_EQ(pool->complexArrayCount(), 1);
  EXPECT_EQ(pool->realArrayCount(), 1);

  PoolArray<double> own;
  own.Borrow(nullptr);
  own[999] = 1;
  EXPECT_TRUE(std::all_of(own.data(), own.data() + 999, [](double v) { return v == 0; }));
  EXPECT_EQ(pool->realArrayCount(), 1);
}

TEST_F(PoolTest, LendsTheLowestGivenBackSlotFirst) {
  std::vector<TComplex*> a;
  for (int i = 0; i < 4; ++i) a.push_back(pool->GetComplexArray());
  EXPECT_EQ(std::adjacent_find(a.begin(), a.end()), a.end());
  pool->ReleaseComplexArray(a[3]);
  pool->ReleaseComplexArray(a[1]);
  pool->ReleaseComplexArray(a[1]);  // a second give-back must not lend it twice
  const TComplex unknown[1] = {};
  pool->ReleaseComplexArray(unknown);  // ignored
  pool->ReleaseComplexArray(nullptr);
  EXPECT_EQ(pool->GetComplexArray(), a[1]);
  EXPECT_EQ(pool->GetComplexArray(), a[3]);
  TComplex* fresh = pool->GetComplexArray();
  EXPECT_EQ(std::find(a.begin(), a.end(), fresh), a.end());
  EXPECT_EQ(pool->complexArrayCount(), 5);
}

// The first pool leaves its heap blocks dirty on purpose, so that arrays the
// second pool makes anew are likely to land on them.
TEST(PoolFresh, NewArraysAreZero) {
  {
    TDPoZeFiltList dirty;
    for (int i = 0; i < 50; ++i) {
      std::fill_n(dirty.GetComplexArray(), TDPoZeFiltList::kArrayPoints, TComplex(9, 9));
      std::fill_n(dirty.GetRealArray(), TDPoZeFiltList::kArrayPoints, 9.0);
    }
  }
  TDPoZeFiltList pool;
  for (int i = 0; i < 50; ++i) {
    const TComplex* c = pool.GetComplexArray();
    const double* r = pool.GetRealArray();
    ASSERT_TRUE(std::all_of(c, c + TDPoZeFiltList::kArrayPoints, [](TComplex v) { return v == 0.0; }));
    ASSERT_TRUE(std::all_of(r, r + TDPoZeFiltList::kArrayPoints, [](double v) { return v == 0.0; }));
  }
}

TEST_F(PoolTest, BigBuffersAreLentBySlot) {
  int s0 = -2, s1 = -2, s2 = -2;
  TComplex* b0 = pool->GetBigBuffer(&s0);
  TComplex* b1 = pool->GetBigBuffer(&s1);
  EXPECT_EQ(s0, 0);
  EXPECT_EQ(s1, 1);
  ASSERT_TRUE(b0 && b1 && b0 != b1);
  b0[TDPoZeFiltList::kBigBufferPoints - 1] = 4.0;
  pool->ReleaseBigBuffer(s0);
  pool->ReleaseBigBuffer(-1);  // ignored
  pool->ReleaseBigBuffer(7);
  EXPECT_EQ(pool->GetBigBuffer(&s2), b0);
  EXPECT_EQ(s2, 0);
  EXPECT_EQ(b0[TDPoZeFiltList::kBigBufferPoints - 1], TComplex(4.0));
  EXPECT_EQ(pool->bigBufferCount(), 2);
}

TEST_F(PoolTest, ReusedFilterComesWithNewOwnerAndUnmappedChannels) {
  TDPoZeFilt* f = pool->GetFilter(FakeOwner(1));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->owner, FakeOwner(1));
  EXPECT_EQ(f->pool(), pool.get());
  EXPECT_FALSE(f->isFree);
  EXPECT_EQ(f->mapL, -1);
  EXPECT_EQ(f->mapR, -1);
  EXPECT_TRUE(f->partitionSpectra && f->inputSpectra);
  EXPECT_NE(f->partitionSpectra, f->inputSpectra);

  EXPECT_NE(pool->GetFilter(FakeOwner(2)), f) << "a lent filter is not lent again";

  f->mapL = 3;
  f->mapR = 4;
  f->N_IIR = 12;
  f->isFree = true;
  EXPECT_EQ(pool->GetFilter(FakeOwner(3)), f);
  EXPECT_EQ(f->owner, FakeOwner(3));
  EXPECT_FALSE(f->isFree);
  EXPECT_EQ(f->mapL, -1);
  EXPECT_EQ(f->mapR, -1);
  EXPECT_EQ(f->N_IIR, 12) << "other settings are kept";
  EXPECT_EQ(pool->filterCount(), 2);
  EXPECT_EQ(pool->bigBufferCount(), 4);
}

struct GrowCase {
  const char* name;
  int oldCapacity;  // where the pool used to stop lending
  void* (*lend)(TDPoZeFiltList&);
  void (*giveBack)(TDPoZeFiltList&, void*);
  int (*count)(const TDPoZeFiltList&);
};

const GrowCase kGrowCases[] = {
    {"complex arrays", 10000, [](TDPoZeFiltList& p) -> void* { return p.GetComplexArray(); },
     [](TDPoZeFiltList& p, void* a) { p.ReleaseComplexArray(static_cast<TComplex*>(a)); },
     [](const TDPoZeFiltList& p) { return p.complexArrayCount(); }},
    {"real arrays", 20000, [](TDPoZeFiltList& p) -> void* { return p.GetRealArray(); },
     [](TDPoZeFiltList& p, void* a) { p.ReleaseRealArray(static_cast<double*>(a)); },
     [](const TDPoZeFiltList& p) { return p.realArrayCount(); }},
};

// Every part of every design a project may hold gets its arrays: the pool
// lends past any count without a word, and still recycles what comes back.
TEST(PoolGrowth, LendsPastAnyCountAndRecyclesWhatComesBack) {
  for (const GrowCase& c : kGrowCases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter prompter;
    TDPoZeFiltList pool(&prompter);
    std::vector<void*> lent;
    for (int i = 0; i <= c.oldCapacity; ++i) lent.push_back(c.lend(pool));
    EXPECT_EQ(std::count(lent.begin(), lent.end(), nullptr), 0);
    std::vector<void*> sorted = lent;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(c.count(pool), c.oldCapacity + 1);

    c.giveBack(pool, lent[17]);
    EXPECT_EQ(c.lend(pool), lent[17]);
    EXPECT_EQ(c.count(pool), c.oldCapacity + 1);
    EXPECT_TRUE(prompter.shown.empty());
  }
}

// Filters made outside the pool (as an element that owns its own does) give
// their buffers back when deleted; the pool deletes its lent ones itself.
// Under AddressSanitizer this shows neither leaks nor use after free.
TEST(PoolLifetime, FiltersAndPoolComeDownCleanly) {
  auto pool = std::make_unique<TDPoZeFiltList>();
  pool->GetFilter(FakeOwner(0));
  pool->GetFilter(FakeOwner(1))->isFree = true;
  auto own = std::make_unique<TDPoZeFilt>(FakeOwner(2), nullptr, nullptr, pool.get());
  const int ownSlot = own->partitionSlot;
  EXPECT_EQ(pool->bigBufferCount(), 6);
  own.reset();
  int slot = -1;
  pool->GetBigBuffer(&slot);
  EXPECT_EQ(slot, ownSlot);
  pool.reset();
}

}  // namespace
