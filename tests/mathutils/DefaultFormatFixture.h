#pragma once
// Sets the process's default number format for one test and puts the earlier
// one back afterwards.
#include "Keltrix.Vcl.Utils/FormatSettings.h"

#include <gtest/gtest.h>

inline TFormatSettings Format(wchar_t aDecimal, wchar_t aThousand) { return TFormatSettings{aDecimal, aThousand}; }

class DefaultFormatTest : public ::testing::Test {
protected:
    void SetUp() override { fSaved = DefaultFormatSettings(); }
    void TearDown() override { DefaultFormatSettings() = fSaved; }
    void UseDefault(wchar_t aDecimal, wchar_t aThousand = L' ') { DefaultFormatSettings() = Format(aDecimal, aThousand); }

private:
    TFormatSettings fSaved;
};
