// kemhost's download cache, the movies' network objects and stage
// sub-objects, driven the way a module's cache lookup and save source drive
// them: through the host callback, the player's movie and the glue service,
// with every object released again.
#include <gtest/gtest.h>

#include <string>

#include "frame/kem_download_cache.h"
#include "frame/kem_glue.h"
#include "host/host.h"
#include "host/network.h"
#include "host/world.h"
#include "platform/files.h"
#include "tests/support/fresh_root.h"
#include "tests/support/host_callback.h"

namespace {

using kemhost::Value;

class DownloadCacheTest : public ::testing::Test {
 protected:
  DownloadCacheTest() : callback_(host_) {
    auto& movie = host_.world.movies[1];
    movie = std::make_unique<kemhost::MovieObject>(host_.world, 1);
    movie->path = "C:\\Zontrix\\support\\zkpmedia\\shell.dir";
    host_.world.activeMovie = 1;
    host_.world.anyMovieMade = true;
  }
  // Runs after the test's body but before host_ is destroyed, so the network can still be asked. A
  // test must have released its cache objects by its last line.
  ~DownloadCacheTest() override { EXPECT_EQ(host_.world.network->liveObjects(), 0) << "a cache object was leaked"; }

  // The pointer comes with a reference that the caller has to release.
  IKemPlayerServices* Player() {
    void* out = nullptr;
    EXPECT_EQ(callback_.QueryInterface(&IID_IKemPlayerServices, &out), kKemOk);
    return static_cast<IKemPlayerServices*>(out);
  }

  // The lookup a module makes: open the URL in the download cache (mode 4),
  // ask movie 1's network object for the entry; a not-cached entry is told
  // to stop, a cached one gives its file's path. Every object is released.
  struct Lookup {
    bool found = false;
    // Not a state the tests expect, so it shows when GetCacheEntry wrote none.
    int32_t state = -1;
    std::string path;
  };
  Lookup FindCachedFile(const std::string& url) {
    Lookup lookup;
    void* made = nullptr;
    EXPECT_EQ(callback_.CreateInstance(&CLSID_KemDownloadCache, &IID_IKemDownloadCache, &made), kKemOk);
    auto* cache = static_cast<IKemDownloadCache*>(made);
    IKemPlayerServices* player = Player();
    IKemMovie* movie = nullptr;
    EXPECT_EQ(player->GetMovieAt(1, &movie), kKemOk);
    IKemNetwork* network = nullptr;
    EXPECT_EQ(movie->GetNetworkObject(&network), kKemOk);
    // A failed EXPECT does not stop the function, so both pointers are tested before they are
    // used.
    if (cache && network) {
      EXPECT_EQ(cache->OpenUrl(url.c_str(), kKemCacheOpenLookup), kKemOk);
      IKemCacheEntry* entry = nullptr;
      if (network->GetCacheEntry(url.c_str(), &lookup.state, &entry) == kKemOk && entry) {
        // An entry is given even for a URL that is not cached, or there would be nothing to tell
        // to stop. In a state that is neither of these two, no branch runs and the lookup stays
        // not found.
        if (lookup.state == kKemCacheStateNotCached) {
          entry->Stop(kKemCacheStopNotCached);
        } else if (lookup.state == kKemCacheStateCached) {
          IKemCacheFile* file = nullptr;
          if (entry->GetFile(&file) == kKemOk && file) {
            // Zeroed, so the path reads as empty if the call fails without writing.
            char buffer[261] = {};
            lookup.found = file->GetLocalPath(buffer, sizeof buffer) == kKemOk;
            lookup.path = buffer;
            file->Release();
          }
        }
        entry->Release();
      }
    }
    if (network) network->Release();
    if (movie) movie->Release();
    player->Release();
    if (cache) cache->Release();
    return lookup;
  }

  std::string ReadBinary(const std::string& path) {
    std::string text;
    EXPECT_TRUE(kemhost::ReadTextFile(path, &text)) << path;
    return text;
  }

  // Declared before callback_, which is built from it: the host is made first and destroyed last.
  kemhost::Host host_;
  kemtest::HostCallback callback_;
};

TEST_F(DownloadCacheTest, CachedUrlGivesItsFileAndIsOpenedInLookupMode) {
  kemhost::Network& network = *host_.world.network;
  ASSERT_TRUE(network.PutBytes("http://site.example/svc/ping?x=1", "<nextping>x</nextping>"));
  const Lookup lookup = FindCachedFile("http://site.example/svc/ping?x=1");
  EXPECT_TRUE(lookup.found);
  EXPECT_EQ(lookup.state, kKemCacheStateCached);
  EXPECT_EQ(ReadBinary(lookup.path), "<nextping>x</nextping>");
  // The cache's own record of the URL, which shows what FindCachedFile did to it: the mode it was
  // opened in and whether its entry was told to stop.
  const kemhost::CachedUrl* record = network.Find("http://site.example/svc/ping?x=1");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->opened);
  EXPECT_EQ(record->openMode, 4);
  EXPECT_FALSE(record->stopped) << "a cached entry is not told to stop";
}

TEST_F(DownloadCacheTest, UrlsNotCachedAnswerStateZeroAndAreToldToStop) {
  kemhost::Network& network = *host_.world.network;
  ASSERT_TRUE(network.PutBytes("http://site.example/a.zcr", "bytes"));
  // The bytes are already there, so this checks that the state decides and not the presence of a
  // file.
  network.SetState("http://site.example/a.zcr", kKemCacheStateNotCached);
  struct Case {
    const char* url;
    const char* why;
  } cases[] = {
      {"http://site.example/a.zcr", "marked not cached after it was cached"},
      {"http://site.example/never.zcr", "never put into the cache"},
      {"HTTP://SITE.EXAMPLE/a.zcr", "URLs are looked up byte for byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Lookup lookup = FindCachedFile(c.url);
    EXPECT_FALSE(lookup.found);
    EXPECT_EQ(lookup.state, kKemCacheStateNotCached);
    // The lookup itself leaves a record, so there is one even for the URLs that were never put.
    const kemhost::CachedUrl* record = network.Find(c.url);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->stopped);
    // The reason FindCachedFile passed to Stop, compared as unsigned because 0x800412E4 is too
    // large for a signed 32-bit number.
    EXPECT_EQ(static_cast<uint32_t>(record->stopReason), 0x800412E4u);
  }
}

TEST_F(DownloadCacheTest, AnEntryInAnotherStateHasNoFile) {
  // Neither the not-cached nor the cached state. Setting it is enough to give the URL an entry,
  // with no bytes put.
  host_.world.network->SetState("http://site.example/slow.zcr", 2);
  IKemPlayerServices* player = Player();
  IKemMovie* movie = nullptr;
  ASSERT_EQ(player->GetMovieAt(1, &movie), kKemOk);
  IKemNetwork* network = nullptr;
  ASSERT_EQ(movie->GetNetworkObject(&network), kKemOk);
  int32_t state = -1;
  IKemCacheEntry* entry = nullptr;
  ASSERT_EQ(network->GetCacheEntry("http://site.example/slow.zcr", &state, &entry), kKemOk);
  EXPECT_EQ(state, 2);
  // A non-null start that is not used as a file, so that the clearing can be seen.
  IKemCacheFile* file = reinterpret_cast<IKemCacheFile*>(&state);
  EXPECT_NE(entry->GetFile(&file), kKemOk);
  EXPECT_EQ(file, nullptr) << "the out-pointer is null on failure";
  // Zero means the test held the only reference; the failed GetFile left none on the entry.
  EXPECT_EQ(entry->Release(), 0u);
  network->Release();
  movie->Release();
  player->Release();
}

TEST_F(DownloadCacheTest, AFileOnTheDriveIsCopiedAndANewPutReplacesIt) {
  kemhost::Network& network = *host_.world.network;
  ASSERT_TRUE(kemhost::WriteWholeFile("C:\\fetched\\title.zcr", "first"));
  ASSERT_TRUE(network.PutFile("http://site.example/title.zcr", "C:\\fetched\\title.zcr"));
  // The source goes before the first lookup, so a cache that had merely noted its path would fail
  // here.
  ASSERT_TRUE(kemhost::DeleteTree("C:\\fetched"));
  const Lookup first = FindCachedFile("http://site.example/title.zcr");
  ASSERT_TRUE(first.found) << "the cache keeps its own copy";
  EXPECT_EQ(ReadBinary(first.path), "first");

  ASSERT_TRUE(network.PutBytes("http://site.example/title.zcr", "second"));
  const Lookup second = FindCachedFile("http://site.example/title.zcr");
  ASSERT_TRUE(second.found);
  EXPECT_EQ(ReadBinary(second.path), "second");
  // The new bytes are under another path, so a path from an earlier lookup is no longer good after
  // the next put for its URL.
  EXPECT_FALSE(platform::Exists(first.path.c_str())) << "the replaced file is gone";
  EXPECT_FALSE(network.PutFile("http://site.example/other.zcr", "C:\\fetched\\missing.zcr"));
}

TEST_F(DownloadCacheTest, TheGlueMovieObjectGivesTheMoviesNetworkObject) {
  IKemPlayerServices* player = Player();
  IKemMovie* movie = nullptr;
  ASSERT_EQ(player->GetMovieAt(1, &movie), kKemOk);
  IKemNetwork* fromMovie = nullptr;
  ASSERT_EQ(movie->GetNetworkObject(&fromMovie), kKemOk);
  IKemGlueMovie* glueMovie = nullptr;
  ASSERT_EQ(host_.glue.GetMovieObject(player, nullptr, 1, &glueMovie), kKemOk);
  IKemNetwork* fromGlue = nullptr;
  ASSERT_EQ(glueMovie->GetNetworkObject(&fromGlue), kKemOk);
  // Both routes lead to one object, but each handed out its own reference, so both are released.
  EXPECT_EQ(fromGlue, fromMovie);
  fromGlue->Release();
  glueMovie->Release();
  fromMovie->Release();
  movie->Release();
  player->Release();
}

TEST_F(DownloadCacheTest, CacheClassGivesOnlyItsInterface) {
  // Points at itself merely to start non-null.
  void* out = &out;
  // The callback does give this interface through QueryInterface, but the cache class must not.
  EXPECT_EQ(callback_.CreateInstance(&CLSID_KemDownloadCache, &IID_IKemPlayerServices, &out), kKemNoInterface);
  EXPECT_EQ(out, nullptr);
}

TEST_F(DownloadCacheTest, QueryMovieStateAnswersTheBytePutForTheMoviesStage) {
  host_.world.network->StageFor(1).answer = 7;
  IKemPlayerServices* player = Player();
  IKemMovie* movie = nullptr;
  ASSERT_EQ(player->GetMovieAt(1, &movie), kKemOk);
  IKemMovieStage* stage = nullptr;
  ASSERT_EQ(movie->GetStage(&stage), kKemOk);
  uint8_t answer = 0;
  EXPECT_EQ(host_.glue.QueryMovieState(stage, 42, &answer), kKemOk);
  EXPECT_EQ(answer, 7);
  ASSERT_EQ(host_.world.events.size(), 1u);
  // The event holds the movie's number, 1, and then the number asked about, 42.
  EXPECT_EQ(kemhost::Literal(host_.world.events[0]), "[#moviestate, 1, 42]");

  // Set to another value so that the failed query below can be seen to clear it to 0.
  answer = 9;
  int other = 0;
  // The address of a plain int: an unknown pointer is refused and not taken for a stage.
  EXPECT_NE(host_.glue.QueryMovieState(&other, 42, &answer), kKemOk) << "no stage of kemhost's";
  EXPECT_EQ(answer, 0);
  stage->Release();

  // Closing takes away the stage but not the movie object, which the test still holds and must
  // release.
  host_.world.movies[1]->closed = true;
  stage = reinterpret_cast<IKemMovieStage*>(&other);
  EXPECT_NE(movie->GetStage(&stage), kKemOk);
  EXPECT_EQ(stage, nullptr);
  movie->Release();
  player->Release();
}

}  // namespace
