// Stand-in for the player program: it only stays alive for a while, so the help centre can see
// it running.
#include <chrono>
#include <thread>

int main()
{
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}
