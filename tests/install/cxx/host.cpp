// Opens the register named by argv[1], reads the version and the register's identity through
// the C++ declarations (references for out-parameters) and the C++ result codes.
#include <cstdio>
#include <cstring>

#include <korvex3/korvex3.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    int major = 0, minor = 0, build = 0, revision = 0;
    korvex3_version(major, minor, build, revision);
    korvex3_initialize();
    const char* out = nullptr;
    const int handle = korvex3_open(argv[1], 5000, out);
    if (handle < 0) {
        std::fprintf(stderr, "open: %s\n", korvex3::describe(handle));
        return 1;
    }
    const int result = korvex3_get_info(handle, 5000, out);
    std::printf("libkorvex3 %d.%d.%d.%d: %s\n", major, minor, build, revision, out ? out : "(none)");
    const bool ok = major == 3 && result == korvex3::kOk && out && std::strstr(out, "\"serial\":");
    korvex3_close(handle);
    korvex3_finalize();
    return ok ? 0 : 1;
}
