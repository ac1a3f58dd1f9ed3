# The render the package tests compare with the build tree's: the demo vocal
# through the factory program "Forward Lead", by the VST3 through
# quillarex-host and by the LV2 through lv2file. Sourced.
vst3_render_options=(--program 2)
lv2file_options=(-c 1:audio_in_1 -c 1:audio_in_2 -P "Forward Lead")
