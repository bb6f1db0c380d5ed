// A program that plays a browser started with an address: it writes the
// arguments it was given to the file named like itself with ".args"
// added, as their count and then each as "length:bytes" on a line, so a
// test sees exactly the argument vector the system handed over.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const std::string record = std::string(argv[0]) + ".args";
  std::FILE* out = std::fopen(record.c_str(), "wb");
  if (!out) return 1;
  std::fprintf(out, "%d\n", argc - 1);
  for (int i = 1; i < argc; ++i) {
    std::fprintf(out, "%u:", static_cast<unsigned>(std::strlen(argv[i])));
    std::fwrite(argv[i], 1, std::strlen(argv[i]), out);
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
