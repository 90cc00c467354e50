/*
 * Runs a table of word pairs through OneEditApart and requires the same answer whichever word
 * comes first. Equal words, two empty ones included, count as not near.
 */
#include "run/near_words.h"

#include <gtest/gtest.h>

namespace natalgen {
namespace {

TEST(OneEditApart, TakesOneChangeAdditionLossOrSwapAndNoMore) {
  struct Case {
    const char* typed;
    const char* word;
    bool near;
  };
  // ALAIS swaps one neighbouring pair of ALIAS; AILSA needs two swaps, so it is already too far.
  for (const Case& c :
       {Case{"EXCLUED", "EXCLUDE", true}, Case{"EXLUDE", "EXCLUDE", true},
        Case{"EXCLUDES", "EXCLUDE", true}, Case{"PATJ", "PATH", true}, Case{"APTH", "PATH", true},
        Case{"PAHT", "PATH", true}, Case{"XPATH", "PATH", true}, Case{"ALIAS", "ALIAS", false},
        Case{"ALAIS", "ALIAS", true}, Case{"AILAS", "ALIAS", true}, Case{"AILSA", "ALIAS", false},
        Case{"PA", "PATH", false}, Case{"BATHS", "PATH", false}, Case{"", "A", true},
        Case{"", "", false}}) {
    EXPECT_EQ(OneEditApart(c.typed, c.word), c.near) << c.typed << " / " << c.word;
    EXPECT_EQ(OneEditApart(c.word, c.typed), c.near) << c.word << " / " << c.typed;
  }
}

}  // namespace
}  // namespace natalgen
