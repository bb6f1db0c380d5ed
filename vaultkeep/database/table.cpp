#include "vaultkeep/database/table.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui.h"
#include "vaultkeep/database/favorites_manager.h"
#include "vaultkeep/database/file_utils.h"
#include "vaultkeep/database/tag_file.h"

namespace vk {
namespace {

// How far ahead a walk over a table's rows asks for the next row's memory.
constexpr size_t kRowsAhead = 4;

}  // namespace

bool WhereMatches(TDataSet* row, TSupplement* supplement, const TDataValueMap& where) {
  bool matches = true;
  where.ForEachEntry([&](const TString& field, uintptr_t word) {
    if (!matches) return;
    const TDataValue wanted = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
    if (wanted.IsNumber() && wanted.NumberValue() == 0) return;
    TDataValue value;
    row->GetValue(supplement, field, &value);
    if (value != wanted) matches = false;
  });
  return matches;
}

void SelectRows(TDataSetMap* table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
                const TString& orderBy, TResults* results, TSupplement* supplement) {
  const TResultColumns columns(fields);
  const auto width = static_cast<int32_t>(columns.Names().size());
  std::vector<TDataValue> values(columns.Names().size());
  bool columnsMade = false;
  uint32_t columnsAt = 0;
  const std::vector<TDataSetMap::TRowEntry>& rows = table->RowsInOrder();
  for (size_t i = 0; i < rows.size(); ++i) {
    const TDataSetMap::TRowEntry& entry = rows[i];
#if defined(__GNUC__)
    // The rows lie anywhere in the heap: the one a few places on is asked
    // for while this one is answered.
    if (i + kRowsAhead < rows.size()) __builtin_prefetch(rows[i + kRowsAhead].row);
#endif
    TDataSet* row = entry.row;
    if (!row) continue;
    TSupplementContext level(supplement, table, entry.key);
    if (!WhereMatches(row, supplement, where)) continue;
    for (const TResultColumns::Field& field : columns.Fields()) {
      TDataValue value;
      row->GetValue(supplement, *field.field, &value);
      values[static_cast<size_t>(field.column)] = value;
    }
    TDataValue order;
    if (orderBy.Length() > 0) row->GetValue(supplement, orderBy, &order);
    if (!columnsMade) {
      columnsAt = results->AddColumns(columns);
      columnsMade = true;
    }
    results->AddRow(order, columnsAt, values.data(), width);
  }
}

void UpdateRows(TDataSetMap* table, const TDataValueMap& what, const TDataValueMap& where,
                TSupplement* supplement) {
  TPtrGroup<TString> keys;
  table->ForEachEntry([&](const TString& key, uintptr_t word) {
    auto* row = reinterpret_cast<TDataSet*>(word);
    if (!row) return;
    TSupplementContext level(supplement, table, key);
    if (!WhereMatches(row, supplement, where)) return;
    if (TString* copy = new (std::nothrow) TString(key)) keys.Append(copy);
  });
  for (int32_t i = 0; i < keys.Count(); ++i) {
    const TString& key = *keys.At(i);
    TDataSet* row = table->Row(key);
    if (!row) continue;
    TSupplementContext level(supplement, table, key);
    what.ForEachEntry([&](const TString& field, uintptr_t word) {
      const TDataValue value = word ? *reinterpret_cast<const TDataValue*>(word) : TDataValue();
      row->SetValue(supplement, field, value);
    });
  }
}

TTable::TTable(const TString& folder, const char* tableName, const char* keyFieldName, bool rowsNeedMetadata,
               TDatabaseEnvironment& environment)
    : positions_(new TPositionManager(folder, rowsNeedMetadata)),
      tableName_(tableName),
      keyFieldName_(keyFieldName),
      environment_(environment) {}

TTable::~TTable() {
  // The rows go first: a row may still look at its table while it goes.
  Clear();
  delete positions_;
}

bool TTable::GetField(const TString& rowKey, const TString& field, TDataValue* out, TSupplement*) {
  if (IsField(field, keyFieldName_.Text())) {
    *out = TDataValue::Text(rowKey);
    return true;
  }
  if (IsField(field, "position")) {
    *out = TDataValue::Number(positions_->GetPosition(rowKey));
    return true;
  }
  return false;
}

bool TTable::SetField(TString& rowKey, const TString& field, TDataValue& value, TSupplement*) {
  if (IsField(field, keyFieldName_.Text())) {
    TString newName;
    if (positions_->Rename(rowKey, NameOf(value), &newName)) {
      value = TDataValue::Text(newName);
      if (newName != rowKey) {
        const uintptr_t row = Take(rowKey);
        // A key that cannot be stored keeps the row under its old one.
        if (row && !Set(newName, row)) Set(rowKey, row);
      }
      rowKey = newName;
      if (TDataSet* row = Row(newName)) row->SetPath(Folder() + newName + TString("\\"));
      return true;
    }
  }
  if (IsField(field, "position")) {
    positions_->SetPosition(rowKey, value.NumberValue());
    return true;
  }
  return false;
}

void TTable::Rescan() {
  if (positions_->RowsNeedMetadata()) {
    // Reading a row's "metadata.txt" tells that it is a row: each row is
    // refreshed from what was read as the folder walk finds it, and the
    // rows no longer there go afterwards. The walk mostly finds the rows
    // in their key order, so the row after the last one found is tried
    // first, and its key is the one the position takes.
    struct Refresh : TPositionManager::TRowVisitor {
      Refresh(TTable* table, const std::vector<TRowEntry>& rows) : table(table), rows(rows), found(rows.size()) {}
      TString RowName(const std::string& entry) override {
        hit = nullptr;
        if (next < rows.size() && std::strcmp(rows[next].key.Text(), entry.c_str()) == 0) {
          hit = &rows[next];
          found[next++] = 1;
          return hit->key;
        }
        return TString(entry.c_str());
      }
      void RowFound(const TString& name, const TFileBytes* metadata) override {
        if (TDataSet* row = hit && hit->row ? hit->row : table->Row(name)) {
          row->ReloadRead(table->Folder(), name, metadata, true);
          return;
        }
        // A new row is made once the positions are known: what was read
        // waits till then.
        made.push_back(Made{name, metadata != nullptr, read.size(), metadata ? metadata->Length() : 0});
        if (metadata) read.append(metadata->Data(), static_cast<size_t>(metadata->Length()));
      }
      struct Made {
        TString name;
        bool read;
        size_t at;
        int32_t length;
      };
      TTable* table;
      const std::vector<TRowEntry>& rows;
      std::vector<uint8_t> found;
      size_t next = 0;
      const TRowEntry* hit = nullptr;
      std::vector<Made> made;
      std::string read;
    } refresh(this, RowsInOrder());
    positions_->Rescan(&refresh);
    // New rows are made in the order of the positions, which decides where
    // a row goes among keys equal without regard to case.
    if (!refresh.made.empty()) {
      std::unordered_map<std::string, const Refresh::Made*> made;
      made.reserve(refresh.made.size());
      for (const Refresh::Made& row : refresh.made) made.emplace(row.name.Text(), &row);
      TFileBytes metadata;
      positions_->Positions().ForEachEntry([&](const TString& name, uintptr_t) {
        const auto it = made.find(name.Text());
        if (it == made.end()) return;
        const Refresh::Made& row = *it->second;
        TDataSet* created = CreateRow(Folder() + name + TString("\\"));
        if (!created || !StoreRow(name, created)) return;
        if (row.read) metadata.Assign(refresh.read.data() + row.at, row.length);
        created->ReloadRead(Folder(), name, row.read ? &metadata : nullptr, false);
      });
    }
    // The rows the walk found are rows still; of the others, those without
    // a position go (the rows made by the walk have one).
    TPtrGroup<TString> gone;
    for (size_t i = 0; i < refresh.rows.size(); ++i) {
      if (refresh.found[i] || positions_->HasName(refresh.rows[i].key)) continue;
      if (TString* copy = new (std::nothrow) TString(refresh.rows[i].key)) gone.Append(copy);
    }
    for (int32_t i = 0; i < gone.Count(); ++i) Remove(*gone.At(i));
    return;
  }
  positions_->Rescan();
  TPtrGroup<TString> gone;
  ForEachEntry([&](const TString& key, uintptr_t) {
    if (positions_->HasName(key)) return;
    if (TString* copy = new (std::nothrow) TString(key)) gone.Append(copy);
  });
  for (int32_t i = 0; i < gone.Count(); ++i) Remove(*gone.At(i));
  TPtrGroup<TString> names;
  positions_->Positions().ForEachEntry([&](const TString& name, uintptr_t) {
    if (TString* copy = new (std::nothrow) TString(name)) names.Append(copy);
  });
  for (int32_t i = 0; i < names.Count(); ++i) RefreshRow(*names.At(i));
}

void TTable::RefreshRow(const TString& name) {
  TDataSet* row = Row(name);
  TDataValueMap* saved = nullptr;
  if (row) {
    saved = new (std::nothrow) TDataValueMap;
    if (saved) row->SaveTransient(saved);
  } else {
    row = CreateRow(Folder() + name + TString("\\"));
    if (!row || !StoreRow(name, row)) return;
  }
  row->Reload();
  if (saved) {
    row->RestoreTransient(*saved);
    delete saved;
  }
}

TString TTable::KeyFor(const TString& name) const {
  if (Row(name) || positions_->HasName(name)) return name;
  TString key = name;
  bool found = false;
  ForEachEntry([&](const TString& existing, uintptr_t) {
    if (!found && CompareNoCase(existing.Text(), name.Text()) == 0) key = existing, found = true;
  });
  if (found) return key;
  // A row not loaded yet goes by its folder's own spelling.
  TString entry;
  for (int32_t index = 0;; ++index) {
    const uint32_t kind = DirEntry(Folder(), index, &entry);
    if (kind == 0) break;
    if ((kind & kDirEntryFolder) && CompareNoCase(entry.Text(), name.Text()) == 0) {
      key = entry;
      break;
    }
  }
  EndDirWalk();
  return key;
}

bool TTable::LoadRow(const TString& requested) {
  // Only a name of one folder in the table's folder is a row: anything
  // else ("..", a path) would reach outside it.
  const char* text = requested.Text();
  if (requested.Length() == 0 || std::strpbrk(text, "\\/:") || std::strcmp(text, ".") == 0 ||
      std::strcmp(text, "..") == 0) {
    return false;
  }
  const TString name = KeyFor(requested);
  bool isFolder = false;
  const TString folder = Folder() + name + TString("\\");
  bool isRow = name.Length() > 0 && PathExists(folder, &isFolder) && isFolder;
  if (isRow && positions_->RowsNeedMetadata()) {
    bool metadataIsFolder = false;
    isRow = PathExists(folder + TString(TPositionManager::kFileName), &metadataIsFolder) && !metadataIsFolder;
  }
  if (!isRow) {
    if (Row(name) || positions_->HasName(name)) {
      Remove(name);
      positions_->Remove(name);
    }
    return false;
  }
  RefreshRow(name);
  if (!positions_->HasName(name)) positions_->SetPosition(name, positions_->Positions().Count() + 1);
  return Row(name) != nullptr;
}

bool TTable::Select(const TString& table, const TPtrGroup<TString>& fields, const TDataValueMap& where,
                    const TString& orderBy, TResults* results, TSupplement* supplement) {
  if (!IsThisTable(table)) return false;
  SelectRows(this, fields, where, orderBy, results, supplement);
  return true;
}

bool TTable::Update(const TString& table, const TDataValueMap& what, const TDataValueMap& where,
                    TSupplement* supplement) {
  if (!IsThisTable(table)) return false;
  UpdateRows(this, what, where, supplement);
  return true;
}

bool TTable::GetDeleteConfirmation(TString*, TString*, TString*) { return false; }

bool TTable::Delete(const TString& table, const TDataValueMap& where, TSupplement* supplement) {
  if (!IsThisTable(table)) return false;
  const uintptr_t keyWord = where.Find(keyFieldName_);
  if (!keyWord) return false;
  const TDataValue keyValue = *reinterpret_cast<const TDataValue*>(keyWord);
  if (keyValue.IsNumber()) return false;
  const TString key = keyValue.TextValue();
  TDataSet* row = Row(key);
  if (!row) return false;

  TSupplementContext level(supplement, this, key);
  if (!WhereMatches(row, supplement, where)) return false;
  TString command;
  TString caption;
  TString format;
  if (!GetDeleteConfirmation(&command, &caption, &format)) return false;
  TString message = format;
  message.ReplaceAll(TString("%s"), key);
  if (platform::MessageBox(message.Text(), caption.Text(), platform::kMbYesNo) != platform::kIdYes) return false;

  TDataValueMap keyContext;
  if (supplement) supplement->GetKeyContext(&keyContext);
  // The movies hear of the deletion before the folder goes, whether or not
  // it then succeeds.
  environment_.FireCallback(command.Text(), keyContext);
  if (!DeleteTree(Folder(), key)) return false;
  Remove(key);
  positions_->Remove(key);
  if (TFavoritesManager* favorites = supplement ? supplement->GetFavorites() : nullptr) {
    favorites->RemoveFavorites(keyContext);
  }
  return true;
}

}  // namespace vk
