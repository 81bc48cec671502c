#include "engine/framework/AppDelegate.h"
#include "source/main/OrvMain.h"

int main()
{
    return Orv2::AppDelegate::Start(&OrvMain);
}
