// The simulated world the modules run in: the host's kind and flags, the
// movies, the events the host services record, the person's queued answers
// and the clock; and the file and registry operations of the world
// statements, all on Windows paths through the platform layer.
#ifndef HOST_WORLD_H
#define HOST_WORLD_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/values.h"

namespace kemhost {

class MovieObject;
class Network;

struct World {
  World();
  ~World();

  bool author = false;  // the authoring environment, else the player
  bool online = true;   // both connection flags of the title machine
  int32_t safePlayer = 0;
  // The foreground window belongs to another program (`foreground other`).
  bool foregroundIsOther = false;
  // What the system's internet connection attempt does (`internet connects`).
  bool internetConnects = true;
  // The DDE servers running browsers offer, by lower-cased service name:
  // whether each takes a request (`ddeserver "name" accepts|refuses`).
  std::map<std::string, bool> ddeServers;

  // The flag the title machine's movie-information query reports for a
  // movie file, by lower-cased path (`movieinfo "path" flag`); a file not
  // named leaves the caller's flag as it was.
  std::map<std::string, int32_t> movieFileFlags;

  // Movies by number; a movie keeps its object when it is replaced or
  // closed, so a module holding it never holds a dangling pointer.
  std::map<int32_t, std::unique_ptr<MovieObject>> movies;
  int32_t activeMovie = 0;
  bool anyMovieMade = false;

  // The download cache and the movies' network and stage objects
  // (host/network.h).
  std::unique_ptr<Network> network;

  std::vector<Value> events;
  void Record(Value event);

  // Answers to the next message boxes ("OK", "Cancel", "Yes", "No", ...).
  std::deque<std::string> messageBoxAnswers;

  // The desktop agent's clock: it starts at the real time and moves only
  // when a script moves it.
  int64_t calendarSeconds = 0;
  uint32_t tickCount = 0;

  // The desktop agent's mixer: whether the machine has one, whether its
  // speaker line has a wave-out source, and the two lines' controls.
  struct MixerLine {
    uint32_t volume = 65535;
    bool muted = false;
  };
  bool mixerPresent = true;
  bool waveOutPresent = true;
  MixerLine speaker;
  MixerLine waveOut;

  // The desktop agent's screen: the monitors in enumeration order, whether
  // the system can enumerate them, the work area (the first monitor's
  // bounds until a script sets it) and the edges (kKemEdge...) that hold an
  // automatically hidden application bar.
  std::vector<KemRect> monitors = {KemRect{0, 0, 1024, 768}};
  bool monitorEnumeration = true;
  bool workAreaSet = false;
  KemRect workArea{0, 0, 1024, 768};
  std::vector<int32_t> autoHideEdges;

  // The next this many Allocate calls of the block allocator give null.
  uint32_t failAllocations = 0;

  // A script error found inside a host service while a module was running;
  // the caller raises it once the module has returned.
  std::string pendingError;
  void SetPendingError(const std::string& message);
};

// Builds [#kind, items...].
Value MakeEvent(const char* kind, std::vector<Value> items);

// Seconds since 1970 of "YYYY-MM-DDTHH:MM:SS" with an optional "Z".
bool ParseCalendarTime(const std::string& text, int64_t* seconds);

// Files and folders (Windows paths).
bool MakeFolderTree(const std::string& path);
// The folder part of a Windows path ("" when it has no backslash).
std::string ParentFolderOf(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& bytes);  // parents made, binary
bool DeleteTree(const std::string& path);  // a missing path is no failure
bool ReadTextFile(const std::string& path, std::string* text);
bool FileSizeOf(const std::string& path, uint64_t* size);
// Names in the file system's order, "." and ".." left out, folders with a
// trailing backslash; false when the folder does not exist.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);

// Registry keys written "HKCU\..." / "HKEY_CURRENT_USER\..." or
// "HKCR\..." / "HKEY_CLASSES_ROOT\...". Each throws ScriptError for a path
// in any other hive.
bool RegistrySetDefault(const std::string& key, const std::string& text);
bool RegistryDeleteTree(const std::string& key);  // a missing key is no failure
bool RegistryGetDefault(const std::string& key, std::string* text);
bool RegistrySubkeys(const std::string& key, std::vector<std::string>* names);

}  // namespace kemhost

#endif  // HOST_WORLD_H
