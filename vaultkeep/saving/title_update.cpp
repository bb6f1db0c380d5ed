#include "vaultkeep/saving/title_update.h"

#include "platform/files.h"
#include "vaultkeep/core/tmap.h"
#include "vaultkeep/database/disk_title.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/url_utils.h"
#include "vaultkeep/saving/cache_sniffer.h"
#include "vaultkeep/script/machine_log.h"
#include "vaultkeep/script/session.h"

namespace vk {
namespace {

// The session's title when it can be updated: a title on disk.
TTitleCore* UpdatableTitle(TSession& session) { return session.DiskTitle() ? session.Title() : nullptr; }

// The title takes copies of the session's kept URL list.
void RestoreUrls(TSession& session, TTitleCore& title) {
  TPtrGroup<TString> scratch;
  title.ReplaceUrls(session.UpdateNames(), &scratch);
  session.SetUpdating(false);
}

}  // namespace

TString MapRoot(const TRootMapping& mapping, const TString& url) {
  const int32_t length = mapping.oldRoot.Length();
  if (url.Length() < length || !(url.Substring(0, length) == mapping.oldRoot)) return url;
  return mapping.newRoot + url.Substring(length, url.Length());
}

bool BeginTitleUpdate(TSession& session) {
  TTitleCore* title = UpdatableTitle(session);
  if (!title) return false;
  LogComment("begin title update");
  // A second begin would keep the title's empty list in place of its own.
  if (session.IsUpdating()) return true;
  const TPtrGroup<TString> none;
  title->ReplaceUrls(none, &session.UpdateNames());
  session.SetUpdating(true);
  return true;
}

bool EndTitleUpdate(TSession& session, const TString& newRoot) {
  TTitleCore* title = UpdatableTitle(session);
  if (!title || !session.HasSavedUpdateNames()) return false;
  RestoreUrls(session, *title);
  TRootMapping mapping;
  if (const TString* first = session.UpdateNames().At(0)) mapping.oldRoot = UrlFolder(*first);
  mapping.newRoot = newRoot;
  const bool updated = UpdateTitleFiles(session, &mapping, true);
  LogComment("end title update");
  return updated;
}

void FinishTitleUpdate(TSession& session) {
  TTitleCore* title = UpdatableTitle(session);
  if (!title) return;
  if (session.IsUpdating()) RestoreUrls(session, *title);
  UpdateTitleFiles(session, nullptr, false);
}

bool UpdateTitleFiles(TSession& session, const TRootMapping* mapping, bool replace) {
  TTitleCore* title = UpdatableTitle(session);
  TDiskTitle* disk = session.DiskTitle();
  if (!title || !disk || title->Urls().Count() == 0) return false;

  // 1. The title's URLs, mapped: the first, and the others as a set.
  TString first;
  TMap others(nullptr);
  const TPtrGroup<TString>& urls = title->Urls();
  for (int32_t i = 0; i < urls.Count(); ++i) {
    if (!urls.At(i)) continue;
    const TString url = mapping ? MapRoot(*mapping, *urls.At(i)) : *urls.At(i);
    if (i == 0) {
      first = url;
    } else {
      others.Set(url, 0);
    }
  }

  // 2. and 3. Each fetched address the cache holds.
  TCacheSniffer cache(session.MovieIndex());
  const TString media = title->GetMediaFolder();
  const TPtrGroup<TString>& fetched = session.FetchedUrls();
  for (int32_t i = 0; i < fetched.Count(); ++i) {
    const TString* address = fetched.At(i);
    if (!address) continue;
    if (!replace && !IsSavableMediaUrl(*address)) continue;
    const TString local = LocalName(first, *address);
    // A local name that would leave the media folder has no place there.
    if (!StaysInsideFolder(local)) continue;
    const TString file = media + local;
    TString cached;
    if (!cache.FindCachedFile(*address, &cached)) continue;
    if (PathExists(file)) {
      if (!replace) continue;
      platform::DeleteFile(file.Text());
    }
    LogComment((TString("save url ") + *address).Text());
    platform::CopyNewFile(cached.Text(), file.Text());
    others.Set(*address, 0);
  }

  // 4. The new list: the first URL, then the set in its order.
  TPtrGroup<TString> list;
  list.Append(new TString(first));
  others.ForEachEntry([&](const TString& url, uintptr_t) { list.Append(new TString(url)); });
  TPtrGroup<TString> scratch;
  title->ReplaceUrls(list, &scratch);

  // 5. "metadata.txt" rewritten whole, through the title's writer.
  if (disk->OpenMetadata()) {
    disk->WriteMetadata();
    disk->CloseMetadata();
  }
  return true;
}

}  // namespace vk
