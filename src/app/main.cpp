#include <cstdio>

int main() {
    std::printf("glimmerby: headless runner\n");
    return 0;
}
