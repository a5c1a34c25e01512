#include "platform/services/DesktopUrlOpener.h"

#include "platform/runtime/Debug.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool DesktopUrlOpener::OpenURL(const std::string& url) {
    // An address starting with "-" would be read as an option by the opener.
    if (url.empty() || url.front() == '-') {
        Debug::LogWarning("not opening the address \"{}\": not a web address", url);
        return false;
    }
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        Debug::LogWarning("cannot open {}: {}", url, std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // The grandchild runs the opener and is adopted by init, so no zombie is left behind.
        if (fork() == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Debug::Log("opening {}", url);
    return true;
}
