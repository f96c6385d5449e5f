// Starts one program and measures it the same way for every subject:
//   - the time from process start until the screen shows the document's first
//     frame (most of a window painted in the document's background colour),
//   - the whole process tree's proportional set size (PSS) a fixed time after
//     start,
// then ends the program and its children.
//
//   measure RRGGBB MIN_PIXELS SETTLE_MS -- command [args...]
// prints: first_frame_ms=<n> pss_kib=<n> processes=<n> settled_pixels=<n>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Rgb {
    int r, g, b;
};

// Counts pixels of the whole screen within 2 levels of `want` per channel,
// looking at every second pixel in each direction (so the count is a quarter).
long matching_pixels(Display* display, Rgb want) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes,
                              ZPixmap);
    if (!image) return 0;
    long count = 0;
    for (int y = 0; y < image->height; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            const unsigned long p = XGetPixel(image, x, y);
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (std::abs(r - want.r) <= 2 && std::abs(g - want.g) <= 2 && std::abs(b - want.b) <= 2)
                ++count;
        }
    }
    XDestroyImage(image);
    return count * 4;
}

struct ProcInfo {
    pid_t ppid = 0;
    pid_t pgid = 0;
};

std::map<pid_t, ProcInfo> all_processes() {
    std::map<pid_t, ProcInfo> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        char state;
        ProcInfo info;
        rest >> state >> info.ppid >> info.pgid;
        if (state == 'Z') continue;
        found[std::stoi(name)] = info;
    }
    return found;
}

// The program, its descendants, and whatever else stayed in its process group
// (helpers that were re-parented on the way).
std::set<pid_t> process_tree(pid_t root) {
    const auto processes = all_processes();
    std::set<pid_t> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& [pid, info] : processes) {
            if ((tree.count(info.ppid) || info.pgid == root) && tree.insert(pid).second) grew = true;
        }
    }
    std::erase_if(tree, [&](pid_t pid) { return !processes.count(pid); });
    return tree;
}

long pss_kib(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (rollup >> key) {
        if (key == "Pss:") {
            rollup >> value;
            return value;
        }
        rollup.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || std::string(argv[4]) != "--") {
        std::fprintf(stderr, "usage: %s RRGGBB MIN_PIXELS SETTLE_MS -- command [args...]\n", argv[0]);
        return 2;
    }
    const unsigned long colour = std::stoul(argv[1], nullptr, 16);
    const Rgb want{int(colour >> 16) & 0xff, int(colour >> 8) & 0xff, int(colour) & 0xff};
    const long min_pixels = std::stol(argv[2]);
    const auto settle = std::chrono::milliseconds(std::stol(argv[3]));

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "measure: cannot open the display\n");
        return 2;
    }
    if (matching_pixels(display, want) >= min_pixels) {
        std::fprintf(stderr, "measure: the screen already shows the colour\n");
        return 2;
    }

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[5], argv + 5);
        std::perror("exec");
        _exit(127);
    }
    setpgid(child, child);

    long first_frame_ms = -1;
    while (Clock::now() - start < std::chrono::seconds(30)) {
        if (matching_pixels(display, want) >= min_pixels) {
            first_frame_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::this_thread::sleep_until(start + settle);
    const auto tree = process_tree(child);
    long total = 0;
    for (const pid_t pid : tree) total += pss_kib(pid);
    // What the settled window shows of the colour: how a threshold is chosen.
    const long settled_pixels = matching_pixels(display, want);
    std::printf("first_frame_ms=%ld pss_kib=%ld processes=%zu settled_pixels=%ld\n", first_frame_ms, total, tree.size(),
                settled_pixels);
    std::fflush(stdout);

    kill(-child, SIGTERM);
    for (const pid_t pid : tree) kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline && !process_tree(child).empty()) {
        waitpid(child, nullptr, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (const pid_t pid : process_tree(child)) kill(pid, SIGKILL);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return first_frame_ms < 0 ? 1 : 0;
}
