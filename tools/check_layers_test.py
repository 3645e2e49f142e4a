#!/usr/bin/env python3
"""Cases of check_layers.py on a small tree: tests/fixtures/layers, ordered low < left | right < high.

    tools/check_layers_test.py tests/fixtures/layers
"""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "tests/fixtures/layers").resolve()


class CheckLayersTest(unittest.TestCase):
    def faults(self, *tiers):
        return check_layers.check(ROOT, check_layers.Layers(list(tiers)))

    def test_reports_each_broken_include_with_file_line_and_rule(self):
        self.assertEqual(
            self.faults("low", "left,right", "high"),
            [
                'src/high/High.h:3: error: includes "../../tests/support/Shared.h" '
                "(tests/support/Shared.h): the game's code includes test code",
                'src/left/Left.h:4: error: includes "right/Right.h" (src/right/Right.h): '
                "left and right share a tier and may not use each other",
                'src/low/Low.h:3: error: includes "high/High.h" (src/high/High.h): '
                "low sits below high and may not use it",
                'tests/high/HighTest.h:4: error: includes "low/LowTestSupport.h" '
                "(tests/low/LowTestSupport.h): only the tests of low may include tests/low/",
                'tests/low/LowTest.h:4: error: includes "support/high/HighFake.h" '
                "(tests/support/high/HighFake.h): low sits below high and may not use it",
            ],
        )

    def test_a_source_directory_outside_the_order_is_reported(self):
        self.assertIn(
            "src/right: error: not a layer of the order low < left < high",
            self.faults("low", "left", "high"),
        )

    def test_within_a_layer_its_folders_are_the_tiers(self):
        within = check_layers.Layers(["base", "top"], within="high")
        self.assertEqual(
            check_layers.check(ROOT, within),
            [
                'src/high/base/Base.h:3: error: includes "high/top/Top.h" (src/high/top/Top.h): '
                "base sits below top and may not use it",
            ],
        )
        self.assertIn(
            "src/high/top: error: not a tier of high of the order base",
            check_layers.check(ROOT, check_layers.Layers(["base"], within="high")),
        )

    def test_main_exits_one_on_a_fault(self):
        self.assertEqual(check_layers.main(["check_layers.py", str(ROOT), "low", "left,right", "high"]), 1)


if __name__ == "__main__":
    unittest.main()
