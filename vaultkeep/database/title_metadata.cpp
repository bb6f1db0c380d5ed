#include "vaultkeep/database/title_metadata.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vaultkeep/core/bytes_tag.h"
#include "vaultkeep/core/data_value.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/tag_file.h"
#include "vaultkeep/database/url_utils.h"

namespace vk {

namespace {

// A stored "url" text: resolved against the title's first URL when it has
// one (absolute URLs and existing local paths stay as they are).
TString StoredUrl(const TPtrGroup<TString>& urls, const TString& text) {
  const TString* first = urls.At(0);
  return first ? ResolveUrl(*first, text) : text;
}

// The size of everything below the title folder, as the metadata file
// being written will leave it: the old metadata file that the pending one
// replaces does not count. Clipped to the largest 32-bit number.
int32_t MeasureTitleSize(TTitle2* writer) {
  bool rewriting = writer->IsMetadataOpen();
  if (rewriting) writer->FlushMetadata();
  uint64_t total = TreeSize(writer->Folder());
  if (rewriting) {
    uint64_t old = FileSize(writer->MetadataPath());
    total = total >= old ? total - old : 0;
  }
  return total > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(total);
}

// The number of the `length` bytes at `text`, as TString::NumberValue
// gives it for that text.
int32_t NumberOfText(const char* text, int32_t length) {
  char digits[64];
  if (length >= static_cast<int32_t>(sizeof digits)) {
    TString copy;
    copy.Assign(text, length);
    return copy.NumberValue();
  }
  std::memcpy(digits, text, static_cast<size_t>(length));
  digits[length] = '\0';
  const long long value = std::strtoll(digits, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool IsNumberItem(TTitleMetadataReader::Section section, const char* name) {
  if (section == TTitleMetadataReader::kParameterSection) {
    return std::strcmp(name, "kpwidth") == 0 || std::strcmp(name, "kpheight") == 0;
  }
  return std::strcmp(name, "candelete") == 0 || std::strcmp(name, "allowzooming") == 0;
}

// One section of values: each entry in the map's order (ascending name,
// without regard to case), but "piconmember".
void WriteValues(TTitle2* writer, const char* section, const TDataValueMap& values) {
  TDataScope scope(writer, TString(section));
  values.ForEachEntry([writer](const TString& name, uintptr_t word) {
    if (CompareNoCase(name.Text(), "piconmember") == 0) return;
    TDataValue value = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
    writer->WriteElement(name, value.IsNumber() ? TString(value.NumberValue()) : value.TextValue());
  });
}

}  // namespace

TTitleMetadataReader::TTitleMetadataReader(TDataValueMap* data, TDataValueMap* parameters,
                                           TPtrGroup<TString>* urls)
    : data_(data), parameters_(parameters), urls_(urls), section_(kNoSection), depth_(0) {}

template <typename Read>
bool TTitleMetadataReader::LoadStored(Read read, const char* keep) {
  // The containers end as if emptied first and read afresh, but an entry
  // the file still holds keeps its place, key and value object, and a
  // value or URL list the file holds again is left as it is. Entries the
  // file no longer holds go afterwards.
  TLoad load;
  load.keep = keep;
  load.entries.reserve(static_cast<size_t>(data_->Count() + parameters_->Count()));
  const auto take = [&load](const TDataValueMap& values, TLoad::TRange* range) {
    range->begin = range->next = load.entries.size();
    values.ForEachEntry([&load](const TString& key, uintptr_t word) { load.entries.push_back(TEntry{&key, word, false}); });
    range->end = load.entries.size();
  };
  take(*data_, &load.data);
  take(*parameters_, &load.parameters);
  // The kept entry's value before the load.
  TDataValue kept;
  size_t keptAt = load.data.end;
  for (size_t at = load.data.begin; keep && at < load.data.end; ++at) {
    if (std::strcmp(load.entries[at].key->Text(), keep) != 0) continue;
    keptAt = at;
    if (load.entries[at].word) kept = *reinterpret_cast<const TDataValue*>(load.entries[at].word);
    break;
  }
  load_ = &load;
  const bool answer = read();
  if (!load.urlsRemade && load.urlsFound != urls_->Count()) RemakeUrls(load.urlsFound);
  load_ = nullptr;
  DropUnstored(data_, load, load.data);
  DropUnstored(parameters_, load, load.parameters);
  if (keep) {
    const bool there = (keptAt < load.data.end && load.entries[keptAt].stored) || load.keepMade;
    if (!(kept == TDataValue::Number(0) && !there)) data_->SetValue(TString(keep), kept);
  }
  return answer;
}

bool TTitleMetadataReader::LoadMetadata(const TString& titleFolder) {
  return LoadStored(
      [&] {
        TFileBytes bytes;
        const bool read = bytes.Read(titleFolder + TString(TTitle2::kMetadataName));
        return ParseLoaded(read ? &bytes : nullptr);
      },
      nullptr);
}

bool TTitleMetadataReader::LoadMetadataRead(const TFileBytes* metadata, const char* keep) {
  if (!metadata) {
    last_.length = -1;
    return LoadStored([&] { return ParseLoaded(nullptr); }, keep);
  }
  uint64_t tag = 0;
  const bool tagged = BytesTag(metadata->Data(), static_cast<size_t>(metadata->Length()), &tag);
  if (tagged && RepeatsLastLoad(*metadata, keep, tag)) return last_.answer;
  const Section start = section_;
  const bool answer = LoadStored([&] { return ParseLoaded(metadata); }, keep);
  last_.length = tagged ? metadata->Length() : -1;
  last_.tag = tag;
  last_.keep = keep;
  last_.startSection = static_cast<uint8_t>(start);
  last_.answer = answer;
  last_.dataChanges = static_cast<uint32_t>(data_->Generation());
  last_.parameterChanges = static_cast<uint32_t>(parameters_->Generation());
  last_.urlChanges = urls_->Changes();
  return answer;
}

bool TTitleMetadataReader::RepeatsLastLoad(const TFileBytes& metadata, const char* keep, uint64_t tag) const {
  // A load's result depends on nothing but its bytes, `keep`, what the
  // containers hold and the section it starts in (an item before the first
  // known section goes to the one the reader was left in).
  return last_.length == metadata.Length() && last_.tag == tag && last_.keep == keep &&
         last_.startSection == section_ && last_.dataChanges == static_cast<uint32_t>(data_->Generation()) &&
         last_.parameterChanges == static_cast<uint32_t>(parameters_->Generation()) &&
         last_.urlChanges == urls_->Changes();
}

bool TTitleMetadataReader::ParseLoaded(const TFileBytes* metadata) {
  depth_ = 0;
  if (!metadata) return false;
  load_->input = metadata->Data();
  load_->inputEnd = metadata->Data() + metadata->Length();
  return ParseBytes(metadata->Data(), metadata->Length());
}

void TTitleMetadataReader::StoreValue(TDataValueMap* values, const char* name, const TDataValue& value) {
  if (const uintptr_t word = values->Find(name)) {
    // The map owns the object it made for the key; it is not const.
    *reinterpret_cast<TDataValue*>(word) = value;
    values->ValueChanged();
    return;
  }
  values->SetValue(TString(name), value);
}

TTitleMetadataReader::TEntry* TTitleMetadataReader::LoadedEntry(TLoad::TRange* range, const char* name) {
  std::vector<TEntry>& entries = load_->entries;
  // A file lists its items in the map's order, as they were written: the
  // entry after the one stored last is the likely one.
  size_t at = range->next;
  if (at >= range->end || std::strcmp(entries[at].key->Text(), name) != 0) {
    for (at = range->begin; at < range->end && std::strcmp(entries[at].key->Text(), name) != 0; ++at) {
    }
    if (at == range->end) return nullptr;
  }
  range->next = at + 1;
  return &entries[at];
}

void TTitleMetadataReader::StoreLoaded(TDataValueMap* values, const char* name, bool number, const char* text,
                                       int32_t length) {
  TEntry* entry = LoadedEntry(values == data_ ? &load_->data : &load_->parameters, name);
  const int32_t numberValue = number ? NumberOfText(text, length) : 0;
  if (entry && entry->word) {
    entry->stored = true;
    const auto& held = *reinterpret_cast<const TDataValue*>(entry->word);
    const bool same = number ? held == TDataValue::Number(numberValue)
                             : held.NumberValue() == 0 && held.TextValue().Length() == length &&
                                   std::memcmp(held.TextValue().Text(), text, static_cast<size_t>(length)) == 0;
    if (same) return;
  }
  TString textValue;
  if (!number) textValue.Assign(text, length);
  const TDataValue value = number ? TDataValue::Number(numberValue) : TDataValue::Text(textValue);
  if (entry) {
    entry->stored = true;
    if (entry->word) {
      // The map owns the object it made for the key; it is not const.
      *reinterpret_cast<TDataValue*>(entry->word) = value;
      values->ValueChanged();
    } else {
      values->SetValue(*entry->key, value);
    }
    return;
  }
  if (values == data_ && load_->keep && std::strcmp(name, load_->keep) == 0) load_->keepMade = true;
  StoreValue(values, name, value);
}

void TTitleMetadataReader::StoreLoadedUrl(const char* text, int32_t length) {
  TLoad& load = *load_;
  const int32_t at = load.urlsRemade ? urls_->Count() : load.urlsFound;
  // As StoredUrl: resolved against the load's first URL when there is one.
  TString resolved;
  const char* url = text;
  int32_t urlLength = length;
  if (at > 0 && !IsUrl(text, length)) {
    TString relative;
    relative.Assign(text, length);
    resolved = ResolveUrl(*urls_->At(0), relative);
    url = resolved.Text();
    urlLength = resolved.Length();
  }
  if (!load.urlsRemade) {
    const TString* old = urls_->At(at);
    if (old && old->Length() == urlLength && std::memcmp(old->Text(), url, static_cast<size_t>(urlLength)) == 0) {
      ++load.urlsFound;
      return;
    }
    RemakeUrls(at);
  }
  TString* stored = new (std::nothrow) TString;
  if (!stored) return;
  if (url == resolved.Text()) {
    *stored = resolved;
  } else {
    stored->Assign(url, urlLength);
  }
  urls_->Append(stored);
}

void TTitleMetadataReader::RemakeUrls(int32_t keep) {
  std::vector<TString> kept;
  for (int32_t i = 0; i < keep; ++i) kept.push_back(*urls_->At(i));
  urls_->Clear();
  for (const TString& url : kept) {
    if (TString* copy = new (std::nothrow) TString(url)) urls_->Append(copy);
  }
  load_->urlsRemade = true;
}

void TTitleMetadataReader::DropUnstored(TDataValueMap* values, const TLoad& load, const TLoad::TRange& range) {
  std::vector<TString> gone;
  for (size_t at = range.begin; at < range.end; ++at) {
    if (!load.entries[at].stored) gone.push_back(*load.entries[at].key);
  }
  for (const TString& key : gone) values->Remove(key);
}

bool TTitleMetadataReader::LoadPackage(const TString& titleFolder) {
  return ReadFile(titleFolder + TString(kPackageFileName));
}

bool TTitleMetadataReader::ReadFile(const TString& path) {
  depth_ = 0;
  return ParseFile(path);
}

bool TTitleMetadataReader::ReadBytes(const char* input, int32_t length) {
  depth_ = 0;
  return ParseBytes(input, length);
}

void TTitleMetadataReader::OnElementStart() {
  pending_ = TString::Empty();
  if (load_) load_->viewed = false;
  // Only a name as long as a section's can be one.
  switch (ElementName().Length()) {
    case 4:
      if (IsElement("urls")) {
        section_ = kUrlSection;
      } else if (IsElement("misc")) {
        section_ = kMiscSection;
      }
      break;
    case 7:
      if (IsElement("package")) section_ = kUrlSection;
      break;
    case 10:
      if (IsElement("parameters")) section_ = kParameterSection;
      break;
    default:
      break;
  }
  ++depth_;
}

void TTitleMetadataReader::OnElementText(const TString& text) {
  pending_ = text;
  if (load_) load_->viewed = false;
}

void TTitleMetadataReader::Characters(const char* text, int32_t length) {
  if (!load_ || text < load_->input || text + length > load_->inputEnd) {
    TNuggetParser::Characters(text, length);
    return;
  }
  TrimTagSpace(&text, &length);
  // A zero byte ends a text, as it ends the nugget layer's.
  if (const void* zero = std::memchr(text, 0, static_cast<size_t>(length))) {
    length = static_cast<int32_t>(static_cast<const char*>(zero) - text);
  }
  pending_ = TString::Empty();
  load_->viewed = true;
  load_->text = text;
  load_->length = length;
}

void TTitleMetadataReader::OnElementEnd() {
  --depth_;
  if (depth_ >= 1) StoreItem();
}

void TTitleMetadataReader::StoreItem() {
  // The lower-case name, on the stack when it is short.
  const TString& element = ElementName();
  char shortName[64];
  TString longName;
  const char* name = shortName;
  if (element.Length() < static_cast<int32_t>(sizeof shortName)) {
    const char* from = element.Text();
    size_t i = 0;
    for (; from[i]; ++i) shortName[i] = from[i] >= 'A' && from[i] <= 'Z' ? static_cast<char>(from[i] - 'A' + 'a') : from[i];
    shortName[i] = '\0';
  } else {
    longName = LowerCase(element.Text());
    name = longName.Text();
  }
  const bool viewed = load_ && load_->viewed;
  const char* text = viewed ? load_->text : pending_.Text();
  const int32_t length = viewed ? load_->length : pending_.Length();
  switch (section_) {
    case kUrlSection:
      if (std::strcmp(name, "url") != 0) break;
      if (load_) {
        StoreLoadedUrl(text, length);
      } else if (TString* url = new (std::nothrow) TString(StoredUrl(*urls_, pending_))) {
        urls_->Append(url);
      }
      break;
    case kParameterSection:
    case kMiscSection: {
      TDataValueMap* values = section_ == kParameterSection ? parameters_ : data_;
      const bool number = IsNumberItem(section_, name);
      if (load_) {
        StoreLoaded(values, name, number, text, length);
      } else {
        StoreValue(values, name, number ? TDataValue::Number(pending_.NumberValue()) : TDataValue::Text(pending_));
      }
      break;
    }
    case kNoSection:
      break;
  }
}

void WriteTitleMetadata(TTitle2* writer, const TPtrGroup<TString>& urls, const TDataValueMap& parameters,
                        TDataValueMap* data) {
  const TString* first = urls.At(0);
  TUrlWriter urlWriter(writer, first ? *first : TString("/"));
  for (int32_t i = 0; i < urls.Count(); ++i) urlWriter.AddUrl(*urls.At(i));
  urlWriter.WriteUrls();

  WriteValues(writer, "parameters", parameters);
  data->SetValue(TString(kTotalSizeName), TDataValue::Number(MeasureTitleSize(writer)));
  WriteValues(writer, "misc", *data);
}

}  // namespace vk
