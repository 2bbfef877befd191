/*
 * Clones designs opened from a file or built in memory and checks what the copy has in common with
 * its source. Equality is judged on the saved text of both with the nickname value cut out, and on
 * stored sets and driver units read directly. Cloning changes the current design, so a source
 * needed later is held by reference beforehand or reached by its index.
 */
#include <filesystem>

#include "core/components/component_array.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/unit_copies.h"
#include "shell/store_areas.h"
#include "shell_test_support.h"

namespace fs = std::filesystem;

namespace {

// The saved text without its nickName value line.
std::string WithoutNickname(const std::string& text) {
  // The value has its own line below the key; that line is dropped together with its newline and
  // the key line stays. Only the first such key is treated, and text without one comes back
  // unchanged.
  const std::size_t key = text.find(" nickName=\n");
  if (key == std::string::npos) return text;
  const std::size_t value = key + std::string(" nickName=\n").size();
  return text.substr(0, value) + text.substr(text.find('\n', value) + 1);
}

}  // namespace

TEST_F(SessionTest, CloneCopiesEverythingButTheNameAndFile) {
  ASSERT_TRUE(session.Open(ShellData("sets.kav")));
  TGenFilter& source = *session.currentFilter();
  // Cleared first, so the sets found in the clone cannot depend on this flag, and a flag left
  // raised in the source would show below.
  source.storeSets = false;
  const int before = session.Count();
  hooks.calls.clear();

  TGenFilter& clone = session.Clone();
  EXPECT_EQ(session.Count(), before + 1);
  EXPECT_EQ(&clone, session.currentFilter());
  // The clone is appended, so the old count is its index.
  EXPECT_EQ(session.currentIndex(), before);
  EXPECT_EQ(clone.nickName, "Clone - Stored sets");
  EXPECT_TRUE(clone.fileName.empty());
  for (int k = 1; k < TGenFilter::kSetSlots; ++k) {
    EXPECT_EQ(clone.StoredSet(k) != nullptr, k == 2 || k == 5) << k;
  }
  // The source is as it was; the clone saves the same block.
  EXPECT_FALSE(source.storeSets);
  EXPECT_TRUE(source.relativePaths);
  EXPECT_TRUE(clone.relativePaths);
  source.storeSets = clone.storeSets = true;
  EXPECT_EQ(WithoutNickname(SavedText(clone)), WithoutNickname(SavedText(source)));
  EXPECT_NE(SavedText(clone), SavedText(source));

  EXPECT_EQ(hooks.count("show:Clone - Stored sets"), 1);
  EXPECT_EQ(hooks.count("forgetStoreArea"), 1);
  EXPECT_EQ(hooks.calls.back(), "forgetStoreArea");
  // Made in memory: the temp directory stays empty.
  EXPECT_TRUE(fs::is_empty(ctx.paths().tempDir()));
}

TEST_F(SessionTest, CloneNameIsCutToFortyNineCharacters) {
  session.currentFilter()->nickName = std::string(45, 'n');
  TGenFilter& clone = session.Clone();
  // The prefix takes 8 characters, which leaves room for 41 of the 45.
  EXPECT_EQ(clone.nickName, "Clone - " + std::string(41, 'n'));
  EXPECT_EQ(clone.nickName.size(), 49u);
}

TEST_F(SessionTest, CloneOfASimulatedDesignIsSimulated) {
  ASSERT_TRUE(session.Open(ShellData("series_rc.kav")));
  TGenFilter& clone = session.Clone();
  EXPECT_FALSE(clone.editMode);
  // Design 4 is the opened source, behind three fixed designs and the new project at index 3.
  for (int i = 0; i < 200; i += 19) EXPECT_DOUBLE_EQ(clone.zMag[i], session.Design(4).zMag[i]);
}

// The clone has the source's T/S units as they are, edits not saved to a
// file included, in the design and in its stored sets.
TEST_F(SessionTest, CloneKeepsTheDriverUnitsAsTheyAre) {
  TGenFilter& source = *session.currentFilter();
  auto* driver = static_cast<TTSDriverComponent*>(CreateComponent(CT_TSDRIVER, &source));
  source.components.Append(driver);
  source.components.Rebuild();
  driver->unit().model = "Stored";
  driver->unit().P(TTSSpeaker::kBl).val = 3.5;
  StoreAreaHooks storeHooks;
  StoreAreas areas(session, storeHooks);
  // Taken between the two edits: slot 4 holds 3.5 while the design goes on to 4.5, so a clone that
  // mixed them up would be caught.
  ASSERT_TRUE(areas.StoreSet(4, false));
  driver->unit().model = "Shown";
  driver->unit().P(TTSSpeaker::kBl).val = 4.5;

  TGenFilter& clone = session.Clone();
  ASSERT_NE(clone.StoredSet(4), nullptr);
  const TTSSpeaker& shown = EveryTSDriver(clone).front()->unit();
  const TTSSpeaker& stored = EveryTSDriver(*clone.StoredSet(4)).front()->unit();
  EXPECT_EQ(shown.model, "Shown");
  EXPECT_EQ(shown.V(TTSSpeaker::kBl), 4.5);
  EXPECT_EQ(stored.model, "Stored");
  EXPECT_EQ(stored.V(TTSSpeaker::kBl), 3.5);
  EXPECT_TRUE(shown.HasUnsavedEdits());
  EXPECT_TRUE(stored.HasUnsavedEdits());
}
