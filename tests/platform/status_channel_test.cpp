// The status channel: immediate texts reach the sink, deferred ones wait for the window's tick.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/status_channel.h"

using namespace corvo;

namespace {
std::string shown;
void captureSink(const char* text) { shown = text; }
}  // namespace

TEST(StatusChannel, ImmediateGoesToTheSinkDeferredWaits) {
  setStatusSink(captureSink);
  writeStatus("now", false);
  EXPECT_EQ(shown, "now");
  writeStatus("later", true);
  // The sink still holds the earlier text, so the deferred write did not pass through it.
  EXPECT_EQ(shown, "now");
  ASSERT_TRUE(deferredStatusWaiting());
  char out[64];
  ASSERT_TRUE(takeDeferredStatus(out, sizeof out));
  EXPECT_STREQ(out, "later");
  // Taking a text also clears it, so a second take finds nothing.
  EXPECT_FALSE(takeDeferredStatus(out, sizeof out));
  setStatusSink(nullptr);
}

TEST(StatusChannel, LongDeferredTextIsCutAndNewerReplacesOlder) {
  std::string big(5000, 'x');
  writeStatus(big.c_str(), true);
  writeStatus(std::string(DEFERRED_STATUS_CHARS + 10, 'y').c_str(), true);
  // Roomier than the limit by 100, so the cut seen below comes from the channel and not from this
  // buffer.
  static char out[DEFERRED_STATUS_CHARS + 100];
  ASSERT_TRUE(takeDeferredStatus(out, sizeof out));
  EXPECT_EQ(std::string(out), std::string(DEFERRED_STATUS_CHARS, 'y'));
}

TEST(StatusChannel, ThreadWritesWhileWindowReadsWithoutTornTexts) {
  std::thread writer([] {
    // Both texts have ten letters, each of one kind, so a mixture of two writes would match
    // neither.
    for (int i = 0; i < 2000; ++i) writeStatus(i % 2 ? "aaaaaaaaaa" : "bbbbbbbbbb", true);
  });
  char out[32];
  for (int i = 0; i < 2000; ++i) {
    if (takeDeferredStatus(out, sizeof out)) {
      std::string s(out);
      EXPECT_TRUE(s == "aaaaaaaaaa" || s == "bbbbbbbbbb") << s;
    }
  }
  writer.join();
  // Drains a text the writer may have left after the last read, so none stays waiting in the
  // shared channel.
  takeDeferredStatus(out, sizeof out);
}
