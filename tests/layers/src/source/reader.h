// The reader.
#pragma once
