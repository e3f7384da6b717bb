#include <cstdio>

int main() {
    std::puts("kexcity");
    return 0;
}
