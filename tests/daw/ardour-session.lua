-- Drives a headless Ardour (ardour7-lua) through a session's life, one stage
-- per run, each run a fresh Ardour process as a user quits and restarts:
--   create   a session with a mono and a stereo track, the vocal on both
--   setup    the plug-in as VST3 on the mono track and as LV2 on the stereo
--            one, a factory program and a few settings each; exports; saves
--   reopened-vst3, reopened-lv2
--            one track exported again from the saved session
--   dry-vst3, dry-lv2
--            one track exported from the saved session with every stage off
-- Run by ardour.sh, which prepares the environment and checks the exports;
-- this script only fails on what it cannot do, and prints what it learned
-- ("found:", "latency:", "exported:") for the checks.
--   ardour7-lua ardour-session.lua STAGE WORK MONO.wav STEREO.wav VST3_UID LV2_URI

local stage, work, monoWav, stereoWav, vst3Uid, lv2Uri = table.unpack(arg)
assert(lv2Uri, "usage: ardour-session.lua create|setup|reopen WORK MONO.wav STEREO.wav VST3_UID LV2_URI")

-- Ardour names the folder for imported audio after the session folder.
local sessionName = "quillarex"
local sessionDir = work .. "/" .. sessionName
local exportPreset = "0e9d3b7a-5c1f-4d2e-9a51-7b6c3e2f1a80" -- written by ardour.sh

-- Channel count, rate and length of a PCM or float WAV file.
local function wavInfo(path)
    local f = assert(io.open(path, "rb"))
    local data = f:read("a")
    f:close()
    assert(data:sub(1, 4) == "RIFF" and data:sub(9, 12) == "WAVE", path .. " is not a WAV file")
    local pos, channels, rate, bytes = 13
    while pos + 8 <= #data do
        local id, size = data:sub(pos, pos + 3), string.unpack("<I4", data, pos + 4)
        if id == "fmt " then
            channels, rate = string.unpack("<I2", data, pos + 10), string.unpack("<I4", data, pos + 12)
            bytes = string.unpack("<I2", data, pos + 22) // 8
        elseif id == "data" then
            return channels, rate, size // (channels * bytes)
        end
        pos = pos + 8 + size + size % 2
    end
    error(path .. " has no data chunk")
end

local _, rate, frames = wavInfo(monoWav)
local stereoChannels, stereoRate, stereoFrames = wavInfo(stereoWav)
assert(stereoChannels == 2 and stereoRate == rate and stereoFrames == frames, "the stereo copy does not match")

local function readFile(path)
    local f = assert(io.open(path, "rb"))
    local text = f:read("a")
    f:close()
    return text
end

local function writeFile(path, text)
    local f = assert(io.open(path, "wb"))
    f:write(text)
    f:close()
end

local function copyFile(from, to) writeFile(to, readFile(from)) end

-- The headless interpreter has no import call (the editor's import is GUI
-- only), so the files are imported as a copying import leaves them: the file
-- in the session's audio folder, a Source per channel and a region per track
-- in the session file. IDs far above the session's own counter.
local function importVocal(tracks)
    local audioDir = sessionDir .. "/interchange/" .. sessionName .. "/audiofiles/"
    local file = sessionDir .. "/" .. sessionName .. ".ardour"
    local state = readFile(file)
    local length = Temporal.timepos_t(frames):str() -- "a" + superclock ticks
    local sources, nextId = {}, 4000000000

    for _, t in ipairs(tracks) do
        local name = t.wav:match("[^/]+$")
        copyFile(t.wav, audioDir .. name)
        local ids = {}
        for channel = 0, t.channels - 1 do
            nextId = nextId + 1
            ids[#ids + 1] = nextId
            sources[#sources + 1] = string.format(
                '<Source name="%s" type="audio" flags="" id="%d" captured-for="" channel="%d" origin="%s" gain="1"/>',
                name, nextId, channel, t.wav)
        end
        nextId = nextId + 1
        local refs = {}
        for i, id in ipairs(ids) do
            refs[#refs + 1] = string.format('source-%d="%d" master-source-%d="%d"', i - 1, id, i - 1, id)
        end
        -- No fades: the checks compare the export with the file sample by sample.
        local region = string.format(
            '<Region name="%s" muted="0" opaque="1" locked="0" video-locked="0" automatic="0" whole-file="0"'
            .. ' import="1" external="0" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0"'
            .. ' position-locked="0" valid-transients="0" start="a0" length="%s@a0" sync-position="a0"'
            .. ' ancestral-start="a0" ancestral-length="a0@a0" stretch="1" shift="1" layering-index="0" tags=""'
            .. ' envelope-active="0" default-fade-in="0" default-fade-out="0" fade-in-active="0" fade-out-active="0"'
            .. ' scale-amplitude="1" id="%d" type="audio" first-edit="nothing" %s channels="%d"/>',
            name, length, nextId, table.concat(refs, " "), t.channels)
        local playlist = t.track:playlist():name()
        local n
        state, n = state:gsub('(<Playlist [^>]-name="' .. playlist .. '"[^>]-)/>', '%1>' .. region .. '</Playlist>', 1)
        assert(n == 1, "no empty playlist " .. playlist)
    end

    local n
    state, n = state:gsub("<Sources/>", "<Sources>" .. table.concat(sources) .. "</Sources>", 1)
    assert(n == 1, "the session file has sources already")
    writeFile(file, state)
end

local function session() return assert(Session, "no session") end

-- Lua must hold no track or plug-in of a session when Ardour deletes it:
-- their destructors would otherwise run later, on freed memory.
local function closeSession()
    collectgarbage()
    collectgarbage()
    close_session()
end

-- Every track but one muted, so that the master bus carries that track alone.
local function exportTrack(name, trackName)
    for t in session():get_tracks():iter() do
        t:mute_control():set_value(t:name() == trackName and 0 or 1, PBD.GroupControlDisposition.NoGroup)
    end
    ARDOUR.LuaAPI.usleep(300000) -- let parameter ramps settle before rolling
    -- A fresh exporter each time: Ardour 7.3's exporter writes an empty
    -- file when it is run a second time.
    local e = session():simple_export()
    assert(e:set_preset(exportPreset), "no export preset")
    e:set_range(0, frames)
    e:set_folder(work)
    assert(e:run_export(), "export failed: " .. name)
    -- The file is named after the range ("export"); each export gets its own.
    assert(os.rename(work .. "/export.wav", work .. "/" .. name .. ".wav"), "no export.wav after exporting " .. name)
    for t in session():get_tracks():iter() do
        t:mute_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
    end
    print("exported: " .. name)
end

local function pluginOf(track)
    local insert = track:nth_plugin(0):to_insert()
    assert(not insert:isnil(), track:name() .. " has no plug-in")
    return insert:plugin(0), track:nth_plugin(0)
end

local function loadPreset(track, label)
    local plugin = pluginOf(track)
    local preset = plugin:preset_by_label(label)
    assert(preset and preset.valid, track:name() .. ": no preset \"" .. label .. "\"")
    assert(plugin:load_preset(preset), track:name() .. ": cannot load \"" .. label .. "\"")
    -- A VST3 program change reaches the plug-in with the next processed
    -- block; parameters set before then would be reset by the program.
    ARDOUR.LuaAPI.usleep(200000)
end

-- VST3 parameters are set as Ardour sees them, normalised; index = parameter order.
local function setParameters(track, values)
    local _, processor = pluginOf(track)
    for index, value in pairs(values) do
        assert(ARDOUR.LuaAPI.set_processor_param(processor, index, value), "cannot set parameter " .. index)
    end
end

local function printLatency(track)
    local _, processor = pluginOf(track)
    print(string.format("latency: %s %d", track:name(), processor:signal_latency()))
end

-----------------------------------------------------------------------------

AudioEngine:set_backend("None (Dummy)", "", "")
assert(AudioEngine:current_backend_name() == "Dummy")

local order = ARDOUR.PresentationInfo.max_order

if stage == "create" then
    assert(create_session(sessionDir, sessionName, rate), "cannot create the session")
    print("rate: " .. rate)
    local mono = Session:new_audio_track(1, 2, nil, 1, "Vocal VST3", order, ARDOUR.TrackMode.Normal, true):front()
    local stereo = Session:new_audio_track(2, 2, nil, 1, "Vocal LV2", order, ARDOUR.TrackMode.Normal, true):front()
    -- The mono track feeds both master channels at unity, not through the
    -- -3 dB centre of the pan law, so its export can be held against the file.
    mono:panner_shell():set_bypassed(true)
    -- Outputs to the master bus by hand: the auto-connection runs on a
    -- thread of its own and may not have reached the last track at saving.
    local master = Session:master_out():input()
    for _, t in ipairs({ mono, stereo }) do
        for channel = 0, 1 do
            local port = t:output():audio(channel)
            port:disconnect_all()
            assert(port:connect(master:audio(channel):name()) == 0, "cannot connect " .. port:name())
        end
    end
    Session:save_state("", false, false, false, false, false)
    importVocal({ { track = mono, wav = monoWav, channels = 1 }, { track = stereo, wav = stereoWav, channels = 2 } })
    mono, stereo, master = nil, nil, nil
    closeSession()

elseif stage == "setup" then
    assert(load_session(sessionDir, sessionName), "cannot open the session")
    -- What the plug-in manager found (it lists them once a session is open).
    for p in ARDOUR.LuaAPI.list_plugins():iter() do
        if p.unique_id == vst3Uid and p.type == ARDOUR.PluginType.VST3 then print("found: VST3 " .. p.name .. " " .. p.path) end
        if p.unique_id == lv2Uri and p.type == ARDOUR.PluginType.LV2 then print("found: LV2 " .. p.name .. " " .. p.unique_id) end
    end

    local mono, stereo = Session:route_by_name("Vocal VST3"), Session:route_by_name("Vocal LV2")
    for _, t in ipairs({ { mono, vst3Uid, ARDOUR.PluginType.VST3 }, { stereo, lv2Uri, ARDOUR.PluginType.LV2 } }) do
        local processor = ARDOUR.LuaAPI.new_plugin(Session, t[2], t[3], "")
        assert(not processor:isnil(), "cannot instantiate " .. t[2])
        assert(t[1]:add_processor_by_index(processor, 0, nil, true) == 0, "cannot insert " .. t[2])
    end

    -- VST3: a factory program, then a few knobs (Opto compressor, more drive,
    -- Silk air, output trim down).
    loadPreset(mono, "Crush / Stress")
    setParameters(mono, { [2] = 0.7, [6] = 0.5, [19] = 0.0, [22] = 0.5 })
    -- LV2: its parameters are not ports Ardour can set, so the settings arrive
    -- as presets: a factory program, then a state of the test's own.
    loadPreset(stereo, "Forward Lead")
    loadPreset(stereo, "Quillarex test settings")

    printLatency(mono)
    printLatency(stereo)
    exportTrack("first-vst3", "Vocal VST3")
    exportTrack("first-lv2", "Vocal LV2")
    Session:save_state("", false, false, false, false, false)
    mono, stereo = nil, nil
    closeSession()

elseif stage:match("^reopened%-") or stage:match("^dry%-") then
    -- The saved session, reopened: one export per run, as Ardour's exporter
    -- corrupts its heap more often the more it runs in one process.
    assert(load_session(sessionDir, sessionName), "cannot reopen the session")
    local trackName = stage:match("%-vst3$") and "Vocal VST3" or "Vocal LV2"
    local track = Session:route_by_name(trackName)

    if stage == "dry-vst3" then
        -- Every parameter to its default (trims at 0 dB, mix full) through
        -- Ardour's controls rather than the "Warm Lead" program: after a reopen
        -- that program change did not reach the audio here (see docs/daw.md);
        -- then the six stage switches off.
        local _, processor = pluginOf(track)
        assert(ARDOUR.LuaAPI.reset_processor_to_default(processor), "cannot reset the VST3's parameters")
        setParameters(track, { [0] = 0, [3] = 0, [5] = 0, [9] = 0, [14] = 0, [18] = 0 })
        processor = nil
    elseif stage == "dry-lv2" then
        loadPreset(track, "Quillarex test dry")
    end

    -- With every stage off each plug-in only delays by its latency, which
    -- Ardour must compensate.
    exportTrack(stage, trackName)
    track = nil
    closeSession()

else
    error("unknown stage " .. stage)
end
print("done: " .. stage)
