// A machine folder for the database benchmarks, written through the
// platform layer: `categories` categories of `titles` titles each, every
// title a folder holding an empty media folder and a "metadata.txt" as
// saving writes one (five URLs, four parameters, eight misc values, CR LF
// line ends), every category its positions file, and the machine's
// "preferences.txt" and "favorites.txt" (ten recent titles).
#ifndef BENCH_MACHINE_FOLDER_GEN_H
#define BENCH_MACHINE_FOLDER_GEN_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"

namespace bench {

struct MachineFolderShape {
  int32_t categories;
  int32_t titles;  // per category
};

inline std::string CategoryName(int32_t c) {
  static const char* const kNames[] = {"Arcade", "Games", "Greetings", "Music", "Puzzles", "Shows", "Sports"};
  const int32_t named = static_cast<int32_t>(sizeof kNames / sizeof kNames[0]);
  return c < named ? kNames[c] : "Category " + std::to_string(c);
}

inline std::string TitleName(int32_t c, int32_t t) {
  // Names that do not sort in the order they are made.
  return "Title " + std::to_string((t * 7919 + c * 104729) % 100000) + " " + std::to_string(t);
}

// The metadata of title t of category c.
inline std::string TitleMetadata(int32_t c, int32_t t) {
  const std::string base = "http://www.zontrix.example/titles/c" + std::to_string(c) + "/t" + std::to_string(t) + "/";
  std::string text = "<urls>\n";
  const char* const files[] = {"main.zcr", "level1.zcr", "sounds.cct", "intro.gif", "credits.txt"};
  for (const char* file : files) text += "    <url>" + base + file + "</url>\n";
  text += "</urls>\n<parameters>\n";
  text += "    <bgcolor>#000000</bgcolor>\n";
  text += "    <kpheight>" + std::to_string(240 + t % 240) + "</kpheight>\n";
  text += "    <kpremote>noads='1' kpsendurl='" + base + "send.html'</kpremote>\n";
  text += "    <kpwidth>" + std::to_string(320 + t % 320) + "</kpwidth>\n";
  text += "</parameters>\n<misc>\n";
  text += "    <allowzooming>1</allowzooming>\n";
  text += "    <candelete>1</candelete>\n";
  text += "    <datesaved>2001-06-01T12:" + std::to_string(10 + t % 50) + ":00-0500</datesaved>\n";
  text += "    <kptotalsize>" + std::to_string(100000 + t * 13) + "</kptotalsize>\n";
  text += "    <pageurl>" + base + "index.html</pageurl>\n";
  text += "    <piconfile>__zontrix_picon__.bmp</piconfile>\n";
  text += "    <sizeinbytes>" + std::to_string(100000 + t * 13) + "</sizeinbytes>\n";
  text += "    <sourceurl>" + base + "main.zcr</sourceurl>\n";
  text += "</misc>\n";
  return text;
}

inline bool WriteTextFile(const std::string& path, const std::string& text) {
  FILE* file = platform::OpenFile(path.c_str(), "w");
  if (!file) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

// Writes the machine folder `machine` (ending in a backslash, its parent
// existing). False when anything could not be made.
inline bool MakeMachineFolder(const std::string& machine, const MachineFolderShape& shape) {
  if (!platform::CreateFolder(machine.substr(0, machine.size() - 1).c_str())) return false;
  const std::string content = machine + "content\\";
  if (!platform::CreateFolder((machine + "content").c_str())) return false;
  std::string categoryList;
  std::string favorites;
  for (int32_t c = 0; c < shape.categories; ++c) {
    const std::string category = CategoryName(c);
    const std::string folder = content + category + "\\";
    if (!platform::CreateFolder((content + category).c_str())) return false;
    std::string titleList;
    for (int32_t t = 0; t < shape.titles; ++t) {
      const std::string title = TitleName(c, t);
      const std::string titleFolder = folder + title + "\\";
      if (!platform::CreateFolder((folder + title).c_str())) return false;
      if (!platform::CreateFolder((titleFolder + "zkpmedia").c_str())) return false;
      if (!WriteTextFile(titleFolder + "metadata.txt", TitleMetadata(c, t))) return false;
      titleList += (t ? "/ " : "") + title;
      if (c < 2 && t < 5) favorites += (favorites.empty() ? "" : ",\n") + category + "\\" + title;
    }
    if (!WriteTextFile(folder + "metadata.txt", titleList + "\n")) return false;
    categoryList += (c ? "/ " : "") + category;
  }
  return WriteTextFile(content + "metadata.txt", categoryList + "\n") &&
         WriteTextFile(machine + "favorites.txt", favorites) &&
         WriteTextFile(machine + "preferences.txt",
                       "<alwaysshowicon>1</alwaysshowicon>\n<maxfavorites>10</maxfavorites>\n"
                       "<notifyaboutnewcontent>1</notifyaboutnewcontent>\n");
}

}  // namespace bench

#endif  // BENCH_MACHINE_FOLDER_GEN_H
