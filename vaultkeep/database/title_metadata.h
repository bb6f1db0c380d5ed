// A title's tag files: reading "metadata.txt" and the package file
// "__zontrix_package__.txt" into a title's data map, parameter map and URL
// list, and writing "metadata.txt" from them.
//
// "metadata.txt" holds three sections, each a top-level element of items:
//   <urls>        <url>...</url> per movie URL, the title's own first
//   <parameters>  the embedding parameters
//   <misc>        the title's other values
// The package file has the single top-level element "package" holding
// "url" items.
#ifndef VAULTKEEP_DATABASE_TITLE_METADATA_H
#define VAULTKEEP_DATABASE_TITLE_METADATA_H

#include <cstdint>
#include <vector>

#include "vaultkeep/core/data_value_map.h"
#include "vaultkeep/core/ptr_group.h"
#include "vaultkeep/core/tstring.h"
#include "vaultkeep/database/nugget_parser.h"
#include "vaultkeep/database/title_writer.h"

namespace vk {

class TFileBytes;

// The package file's name in a title folder.
constexpr const char kPackageFileName[] = "__zontrix_package__.txt";
// The data map's entry for the size of everything in the title folder.
constexpr const char kTotalSizeName[] = "kptotalsize";

// Reads a title's tag files into the title's three containers (owned by the
// title; the reader keeps references). Items are stored only one level
// inside a top-level element, under their name in lower case:
// - in "urls" (or "package"): each "url" text, resolved against the first
//   URL when the list already has one, appended to the URL list;
// - in "parameters": texts, but "kpwidth" and "kpheight" as numbers;
// - in "misc": texts, but "candelete" and "allowzooming" as numbers.
// A number is the decimal number at the start of the text (sign allowed),
// 0 when there is none. Top-level elements and texts directly inside them
// are never stored; an item in no known section is ignored. A parse error
// keeps everything stored before it.
class TTitleMetadataReader : public TNuggetParser {
 public:
  enum Section : int32_t { kNoSection = 0, kUrlSection = 1, kParameterSection = 2, kMiscSection = 3 };

  TTitleMetadataReader(TDataValueMap* data, TDataValueMap* parameters, TPtrGroup<TString>* urls);

  // Empties the three containers, then reads title folder + "metadata.txt"
  // (a missing file leaves them empty). True when the file was read and
  // parsed without an error.
  bool LoadMetadata(const TString& titleFolder);
  // The same with the file's bytes read already (null: the file could not
  // be read, which leaves the containers empty). With `keep`, the data
  // entry of that name is carried across the load as a value that lives
  // only in memory: it ends holding the value it held before (the number
  // 0 when there was none), except that it is not made for the number 0
  // when the load left none. Loading the same bytes again, with the same
  // `keep`, into containers nobody changed since, and from the section the
  // last load started in, is known to leave everything as it is and parses
  // nothing (the bytes are compared by a keyed hash).
  bool LoadMetadataRead(const TFileBytes* metadata, const char* keep = nullptr);
  // Reads title folder + "__zontrix_package__.txt" into the containers
  // without emptying them first: its URLs are appended to the list. True
  // when the file was read and parsed without an error.
  bool LoadPackage(const TString& titleFolder);
  // Parses tag-file bytes into the containers without emptying them (the
  // step both loads share).
  bool ReadBytes(const char* input, int32_t length);

  // The section of the last top-level element with a known name. It starts
  // as none and carries over from one load to the next.
  Section CurrentSection() const { return section_; }

 protected:
  void OnElementStart() override;
  void OnElementEnd() override;
  void OnElementText(const TString& text) override;
  // During a load, a text that lies in the input is kept as a view of it
  // until its item is stored; others go the nugget layer's way.
  void Characters(const char* text, int32_t length) override;

 private:
  void StoreItem();
  // Stores `value` under the lower-case `name` in `values`, into the
  // entry's own value object when the key is there already.
  void StoreValue(TDataValueMap* values, const char* name, const TDataValue& value);
  bool ReadFile(const TString& path);
  // LoadMetadata around `read`, which reads and parses the file.
  template <typename Read>
  bool LoadStored(Read read, const char* keep);

  TDataValueMap* data_;
  TDataValueMap* parameters_;
  TPtrGroup<TString>* urls_;
  Section section_;
  int32_t depth_;
  TString pending_;  // the text of the element being read

  // While LoadMetadata runs, the entries the two maps held before it, each
  // map's in its order, and whether the load stored into them, so that the
  // entries a file no longer holds go while the others keep their memory
  // (null otherwise: every title has a reader, none keeps a list).
  struct TEntry {
    const TString* key;
    uintptr_t word;
    bool stored;
  };
  struct TLoad {
    std::vector<TEntry> entries;
    // Where each map's entries are in `entries`: [begin, end), and the one
    // after the entry stored last.
    struct TRange {
      size_t begin, end, next;
    } data, parameters;
    // The name LoadMetadataRead keeps (or null), and whether the load made
    // a new entry of it.
    const char* keep = nullptr;
    bool keepMade = false;
    // The input being parsed, and the pending text when it is a view of it
    // (`viewed`; else the text is pending_).
    const char* input = nullptr;
    const char* inputEnd = nullptr;
    bool viewed = false;
    const char* text = nullptr;
    int32_t length = 0;
    // The URL list: how many of its URLs the load found as they were, or,
    // once one differed, that the list was made anew (the load's URLs are
    // then all of it).
    int32_t urlsFound = 0;
    bool urlsRemade = false;
  };
  // Parses `metadata` (may be null) as the load's input.
  bool ParseLoaded(const TFileBytes* metadata);
  // The entry of `name` the map held before the load, or null.
  TEntry* LoadedEntry(TLoad::TRange* range, const char* name);
  // Stores the item text [text, text + length) under `name`, as a number
  // or a text, leaving an entry that holds that value already as it is.
  void StoreLoaded(TDataValueMap* values, const char* name, bool number, const char* text, int32_t length);
  // Stores the next URL of the load, leaving the list as it is while its
  // URLs come again in their order.
  void StoreLoadedUrl(const char* text, int32_t length);
  // Makes the URL list anew from its first `keep` URLs.
  void RemakeUrls(int32_t keep);
  // Removes the entries of one map that the load did not store.
  void DropUnstored(TDataValueMap* values, const TLoad& load, const TLoad::TRange& range);
  TLoad* load_ = nullptr;

  // What the last LoadMetadataRead of bytes read from, and what it left:
  // a load is a function of these, so the same ones give the same result.
  // The containers' change counts are kept in 32 bits.
  struct TLastLoad {
    uint64_t tag = 0;              // the keyed hash of the bytes
    const char* keep = nullptr;
    int32_t length = -1;           // -1: no load to compare with
    uint32_t dataChanges = 0;      // the containers' counts after it
    uint32_t parameterChanges = 0;
    uint32_t urlChanges = 0;
    uint8_t startSection = kNoSection;
    bool answer = false;
  };
  // Whether loading `metadata` with `keep` now would repeat the last load.
  bool RepeatsLastLoad(const TFileBytes& metadata, const char* keep, uint64_t tag) const;
  TLastLoad last_;
};

// Writes a title's metadata sections into `writer`, which the caller has
// opened with OpenMetadata and closes with CloseMetadata afterwards:
// 1. "urls": the first URL (or "/" without one), then every other URL that
//    differs from it byte for byte, once without regard to case, in
//    ascending order without regard to case (TUrlWriter);
// 2. "parameters": every parameter in ascending name order;
// 3. then the size of every file below the writer's title folder (the
//    pending metadata file with what it holds so far, the old metadata file
//    it replaces left out) is stored in the data map as the number
//    "kptotalsize";
// 4. "misc": every data value in ascending name order.
// Numbers are written in decimal, texts escaped; the name "piconmember" is
// never written (compared without regard to case).
void WriteTitleMetadata(TTitle2* writer, const TPtrGroup<TString>& urls, const TDataValueMap& parameters,
                        TDataValueMap* data);

}  // namespace vk

#endif  // VAULTKEEP_DATABASE_TITLE_METADATA_H
