#include "vaultkeep/saving/save_application.h"

#include <cstdio>
#include <limits>

#include "platform/files.h"
#include "queue/message_queue.h"
#include "vaultkeep/database/disk_title.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/folder_names.h"
#include "vaultkeep/database/machine_database.h"
#include "vaultkeep/database/preference_data.h"
#include "vaultkeep/database/title_metadata.h"
#include "vaultkeep/database/url_utils.h"
#include "vaultkeep/desktop/reg_store.h"
#include "vaultkeep/guide/remote_texts.h"

namespace vk {
namespace {

// The smallest size the save application is told of a title.
constexpr int32_t kMinimumTitleSize = 1024;

// The media folder of a staged title, as the save module lays it out.
constexpr const char kStagedMediaFolderName[] = "zkpMedia\\";

TString StagedFolder(const TString& machineFolder, const TString& folderName) {
  return StagingFolder(machineFolder) + folderName + '\\';
}

TString WithoutTrailingBackslash(const TString& folder) {
  const int32_t length = folder.Length();
  if (length > 0 && folder[length - 1] == '\\') return folder.Substring(0, length - 1);
  return folder;
}

bool MakeEmptyFile(const TString& path) {
  FILE* file = platform::OpenFile(path.Text(), "wb");
  if (!file) return false;
  return std::fclose(file) == 0;
}

// The last offset of `c` in `text`, -1 when there is none.
int32_t LastOf(const TString& text, char c) {
  for (int32_t i = text.Length() - 1; i >= 0; --i) {
    if (text[i] == c) return i;
  }
  return -1;
}

// The title a URL names: the text before its last "." (all of it without
// a dot), after its last "/", else its last "\", else its last ":"; empty
// when it holds none of the three.
TString TitleFromUrl(const TString& url) {
  const int32_t dot = LastOf(url, '.');
  const TString stem = dot >= 0 ? url.Substring(0, dot) : url;
  for (char separator : {'/', '\\', ':'}) {
    const int32_t at = LastOf(stem, separator);
    if (at >= 0) return stem.Substring(at + 1, stem.Length());
  }
  return TString();
}

// The old category names the site may still send, and the categories that
// took their titles.
struct CategoryRename {
  const char* old;
  const char* current;
};
constexpr CategoryRename kCategoryRenames[] = {
    {"cartoons", "Shows"},
    {"classics", "Arcade"},
    {"favorites", "Greetings"},
};

TString CurrentCategory(const TString& category, const TMachineDatabase* database) {
  if (database && database->HasCategory(category)) return category;
  for (const CategoryRename& rename : kCategoryRenames) {
    if (CompareNoCase(category.Text(), rename.old) == 0) return TString(rename.current);
  }
  return category;
}

int32_t TitleSize(const TDiskTitleCore& core, const TString& stagedFolder) {
  int32_t size = core.GetRemoteAttribute(TString("kptotalsize")).NumberValue();
  if (size == 0) {
    const uint64_t measured = TreeSize(stagedFolder);
    const auto largest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    size = static_cast<int32_t>(measured < largest ? measured : largest);
  }
  return size < kMinimumTitleSize ? kMinimumTitleSize : size;
}

// A remote attribute naming a file of the title, as a transfer to `to`.
TFileTransfer AttributeTransfer(const TDiskTitleCore& core, const char* attribute, const TString& to) {
  TFileTransfer transfer;
  const TString value = core.GetRemoteAttribute(TString(attribute));
  if (value.Length() > 0) {
    TString firstUrl;
    core.GetFirstUrl(&firstUrl);
    transfer.from = ResolveUrl(firstUrl, value);
  }
  transfer.to = to;
  EnsureParentFolders(to);
  return transfer;
}

// Finds the first staged folder not handed out yet and marks it.
bool ClaimNextStagedFolder(const TString& staging, TString* folderName) {
  TString name;
  for (int32_t index = 0;; ++index) {
    const uint32_t entry = DirEntry(staging, index, &name);
    if (entry == 0) return false;
    if ((entry & kDirEntryFolder) == 0) continue;
    const TString folder = staging + name + '\\';
    if (!PathExists(folder + TTitle2::kMetadataName) || PathExists(folder + kConsumedMarkerName)) continue;
    EndDirWalk();
    // The marker comes first: a title is never handed out twice, even when
    // reading it fails below.
    MakeEmptyFile(folder + kConsumedMarkerName);
    *folderName = name;
    return true;
  }
}

void RecordLastSaved(TMachineDatabase* database, const TString& category, const TString& title) {
  if (!database) return;
  TPreferenceData* preferences = database->GetPreferences();
  if (!preferences) return;
  preferences->Read();
  preferences->SetValue(TString("lastcategoryname"), TDataValue::Text(category));
  preferences->SetValue(TString("lastmoviename"), TDataValue::Text(title));
  preferences->Write();
}

// Writes the staged title's metadata back with its package's URLs and its
// measured size, then removes the package file and the marker. False,
// changing nothing, when the metadata does not read whole.
bool SealStagedTitle(const TString& stagedFolder, TDatabaseEnvironment& environment) {
  TDiskTitle staged(stagedFolder, environment);
  if (!staged.LoadMetadata()) return false;
  staged.LoadPackage();
  if (!staged.OpenMetadata()) return false;
  staged.WriteMetadata();
  if (!staged.CloseMetadata()) return false;
  platform::DeleteFile((stagedFolder + kPackageFileName).Text());
  platform::DeleteFile((stagedFolder + kConsumedMarkerName).Text());
  return true;
}

}  // namespace

bool IsSingleFolderName(const TString& name) {
  const int32_t length = name.Length();
  if (length == 0) return false;
  bool onlyDotsAndBlanks = true;
  for (int32_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c == '/' || c == ':' || c < 0x20 || c == 0x7F) return false;
    if (c != '.' && c != ' ') onlyDotsAndBlanks = false;
  }
  return !onlyDotsAndBlanks;
}

TString StagingFolder(const TString& machineFolder) { return machineFolder + TString("staging\\"); }

bool TakeStagedTitle(const TString& machineFolder, const TMachineDatabase* database,
                     TDatabaseEnvironment& environment, TStagedTitleInfo* info) {
  if (machineFolder.Length() == 0) return false;
  TString folderName;
  if (!ClaimNextStagedFolder(StagingFolder(machineFolder), &folderName)) return false;
  const TString stagedFolder = StagedFolder(machineFolder, folderName);
  TDiskTitle staged(stagedFolder, environment);
  if (!staged.LoadMetadata()) return false;
  const TDiskTitleCore& core = staged.Core();

  info->folderName = folderName;
  info->totalSize = TitleSize(core, stagedFolder);
  info->title = core.GetRemoteAttribute(TString("kptitle"));
  if (info->title.Length() == 0) {
    TString firstUrl;
    if (core.GetFirstUrl(&firstUrl)) info->title = TitleFromUrl(firstUrl);
  }
  info->category = CurrentCategory(core.GetRemoteAttribute(TString("kpcategory")), database);
  info->picon = AttributeTransfer(core, "kppicon", stagedFolder + kStagedMediaFolderName + kPiconFileName);
  info->package = AttributeTransfer(core, "kppackage", stagedFolder + kPackageFileName);
  return true;
}

std::vector<TFileTransfer> MissingDownloads(const TString& machineFolder, const TString& folderName,
                                            TDatabaseEnvironment& environment) {
  std::vector<TFileTransfer> missing;
  if (machineFolder.Length() == 0 || !IsSingleFolderName(folderName)) return missing;
  const TString stagedFolder = StagedFolder(machineFolder, folderName);
  TDiskTitle staged(stagedFolder, environment);
  staged.LoadMetadata();
  staged.LoadPackage();
  TString firstUrl;
  if (!staged.Core().GetFirstUrl(&firstUrl)) return missing;
  const TString mediaFolder = stagedFolder + kStagedMediaFolderName;
  const TPtrGroup<TString>& urls = staged.Core().Urls();
  for (int32_t i = 0; i < urls.Count(); ++i) {
    const TString& url = *urls.At(i);
    const TString relative = LocalName(firstUrl, url);
    // A URL whose file would land outside the media folder is not fetched.
    if (!StaysInsideFolder(relative)) continue;
    const TString local = mediaFolder + relative;
    if (PathExists(local)) continue;
    EnsureParentFolders(local);
    missing.push_back(TFileTransfer{url, local});
  }
  return missing;
}

TString CompleteStagedTitle(const TString& machineFolder, const TString& folderName, const TString& title,
                            const TString& category, TMachineDatabase* database,
                            TDatabaseEnvironment& environment, const TConflictQuestion& ask) {
  if (machineFolder.Length() == 0 || !IsSingleFolderName(folderName)) return TString();
  const TString stagedFolder = StagedFolder(machineFolder, folderName);
  TString titleName = SanitizeName(title);
  // A category that is not one folder name is never followed: the move
  // fails as a failed move does.
  const bool categoryUsable = IsSingleFolderName(category);
  const TString categoryFolder = machineFolder + TString("content\\") + category + '\\';

  if (categoryUsable) {
    const TString unique = UniqueName(categoryFolder, titleName);
    if (unique != titleName) {
      TString question = GetRemoteText("conflictmachinetext");
      question.ReplaceAll(TString("#C#"), category);
      if (!ask(question)) {
        DeleteTree(StagingFolder(machineFolder), folderName);
        return TString();
      }
      titleName = unique;
    }
  }

  bool isFolder = false;
  if (categoryUsable && PathExists(categoryFolder, &isFolder) && isFolder &&
      SealStagedTitle(stagedFolder, environment)) {
    // One rename: the title is staged or whole in its category, never in
    // between.
    platform::MoveEntry(WithoutTrailingBackslash(stagedFolder).Text(), (categoryFolder + titleName).Text());
  }

  CountStatistic("savescompleted");
  RecordLastSaved(database, category, titleName);
  const TString saved = category + '\\' + titleName;
  mq::TMessageQueue::PostText(mq::kMachineQueueName, mq::kTitleSaved, saved.Text());
  return titleName;
}

void DropStagedTitle(const TString& machineFolder, const TString& folderName) {
  if (machineFolder.Length() == 0 || !IsSingleFolderName(folderName)) return;
  DeleteTree(StagingFolder(machineFolder), folderName);
}

}  // namespace vk
