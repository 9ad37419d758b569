#include <cstdio>

int main(int, char**) {
    std::puts("orvanta");
    return 0;
}
