#pragma once
// The flow layer of a tree whose graphics reach up into it.
