// What the sandbox tests share: keys, and obscured texts built and opened
// straight from the block layout (fixed frames and indices, zero filler),
// so the tests check the layout apart from the code that makes it.
#ifndef TESTS_SANDBOX_SANDBOX_TEST_SUPPORT_H
#define TESTS_SANDBOX_SANDBOX_TEST_SUPPORT_H

#include <cstdint>
#include <string>

#include "sandbox/media_path.h"
#include "sandbox/obscured_path.h"

namespace sandbox {
namespace testing_support {

// Keys with every machine key byte `fill`, the given run frame and the
// built-in settings.
PathKeys Keys(uint8_t fill, uint32_t runFrame);

// The block of an obscured text, as its parts.
struct Block {
  uint32_t outerIndex;
  uint32_t outerFrame;
  uint32_t innerIndex;
  uint32_t innerFrame;
  MediaPath record;
};

// The text for the block: frames written at their indices over zero bytes,
// both scramblings, the body in the hex alphabet and its keyed check.
std::string MakeText(const Block& block, const PathKeys& keys);

// The check characters for a body of 672 characters.
std::string CheckFor(const std::string& body, const PathKeys& keys);

// Opens a text without looking at its check: false when it has not 680
// characters or a body character is outside the hex alphabet.
bool OpenText(const std::string& text, const PathKeys& keys, Block* block);

// Builds a record (asserting success) with the given grants.
MediaPath Record(const std::string& folder, const std::string& relative, const std::string& name,
                 uint8_t readGrant = 0, uint8_t writeGrant = 0);

}  // namespace testing_support
}  // namespace sandbox

#endif  // TESTS_SANDBOX_SANDBOX_TEST_SUPPORT_H
