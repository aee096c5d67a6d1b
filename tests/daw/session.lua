-- Drives Ardour 7 headless (ardour7-lua, "None (Dummy)" backend) for ardour_export_test.sh.
--
--   ardour7-lua session.lua create DIR NAME RATE
--       a new session with one stereo track, "Tape"
--   ardour7-lua session.lua insert DIR NAME FORMAT PRESET DUMP NAME=VALUE...
--       inserts Calvora (FORMAT: VST3 or LV2) on "Tape", loads the factory preset PRESET,
--       sets each parameter NAME to VALUE (normalised 0..1, as a VST3 host sends it), writes
--       the parameters the host sees to DUMP, saves and closes
--   ardour7-lua session.lua reopen DIR NAME FORMAT DUMP SNAPSHOT
--       opens the saved session, writes the parameters the host sees to DUMP, and saves a
--       snapshot SNAPSHOT so the plug-in is asked for its state once more
--
-- Any failure raises a Lua error, which makes ardour7-lua exit non-zero.

local mode = arg[1]
local TRACK = "Tape"
local PLUGIN = "Calvora"

-- Ardour runs plug-ins from its engine thread; every wait for it is bounded.
local function settle (cycles)
	if not ARDOUR.LuaAPI.wait_for_process_callback (cycles, 10000) then
		error ("timed out after 10 s waiting for Ardour's engine to run " .. cycles .. " cycles")
	end
end

local function start_engine ()
	AudioEngine:set_backend ("None (Dummy)", "", "")
	if AudioEngine:current_backend_name () ~= "Dummy" then
		error ("Ardour's \"None (Dummy)\" backend is not available")
	end
end

-- Ardour connects a new track to the master bus from a thread of its own, a moment later; a
-- session saved before that plays into nothing.
local function wait_for_master (route)
	local outputs, master = route:output (), Session:master_out ():input ()
	for _ = 1, 1000 do
		if outputs:nth (0):connected_to (master:nth (0):name ())
			and outputs:nth (1):connected_to (master:nth (1):name ()) then
			return
		end
		ARDOUR.LuaAPI.usleep (10000)
	end
	error ("timed out after 10 s waiting for Ardour to connect \"" .. TRACK .. "\" to the master bus")
end

local function open (dir, name)
	start_engine ()
	if not load_session (dir, name) then
		error ("Ardour could not open the session " .. dir .. "/" .. name)
	end
	local route = Session:route_by_name (TRACK)
	if route:isnil () then error ("the session has no track \"" .. TRACK .. "\"") end
	wait_for_master (route)
	return route
end

local function plugin_type (format)
	if format == "VST3" then return ARDOUR.PluginType.VST3 end
	if format == "LV2" then return ARDOUR.PluginType.LV2 end
	error ("unknown plug-in format '" .. tostring (format) .. "'")
end

-- The host's controls of the plug-in, by label, and which of them are properties. A VST3
-- parameter is a plain control; the LV2 wrapper's parameters are patch properties, each one a
-- property control in Ardour (named "property-URI"; Lua has no name for their type).
local function controls (proc)
	local found, property = {}, {}
	local automatable = proc:to_automatable ()
	for p in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (p, false)
		if not control:isnil () then
			local label = control:desc ().label
			found[label] = control
			property[label] = control:name ():sub (1, 9) == "property-"
		end
	end
	return found, property
end

local function host_value (control, normalised)
	local d = control:desc ()
	return d.lower + normalised * (d.upper - d.lower)
end

-- Writes the values the host shows for the plug-in. Ardour 7 never reads an LV2 patch property
-- back from the plug-in and does not restore the values it set (they read 0 after reopening),
-- so only the VST3's parameters are listed; the LV2's are checked in the plug-in's own state.
local function dump (path, proc)
	local f = io.open (path, "w")
	if not f then error ("cannot write " .. path) end
	local labels = {}
	local all, property = controls (proc)
	for label in pairs (all) do
		if not property[label] then labels[#labels + 1] = label end
	end
	table.sort (labels)
	for _, label in ipairs (labels) do
		f:write (string.format ("%s\t%.9g\n", label, all[label]:get_value ()))
	end
	f:write (string.format ("latency\t%d\n", proc:signal_latency ()))
	f:close ()
end

-- The one Calvora insert on the track, checked to be the real plug-in of the expected format
-- (Ardour keeps a stand-in for a plug-in it cannot load, and the session would still open).
local function find_plugin (route, format)
	local proc = route:nth_plugin (0)
	if proc:isnil () or proc:name () ~= PLUGIN then
		error ("the track holds no " .. PLUGIN .. " insert")
	end
	local insert = proc:to_insert ()
	if insert:isnil () or insert:type () ~= plugin_type (format) then
		error ("the " .. PLUGIN .. " insert is not the " .. format .. " plug-in (did Ardour find it?)")
	end
	if not proc:active () then error ("the " .. PLUGIN .. " insert is not active") end
	return proc
end

if mode == "create" then
	local dir, name, rate = arg[2], arg[3], tonumber (arg[4])
	start_engine ()
	if not create_session (dir, name, rate) then error ("Ardour could not create a session in " .. dir) end
	local tracks = Session:new_audio_track (2, 2, nil, 1, TRACK, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	if tracks:size () ~= 1 then error ("Ardour did not add the track") end
	wait_for_master (tracks:front ())
	Session:save_state ("", false, false, false, false, false)
	close_session ()

elseif mode == "insert" then
	local dir, name, format, preset, dumpfile = arg[2], arg[3], arg[4], arg[5], arg[6]
	local route = open (dir, name)

	local proc = ARDOUR.LuaAPI.new_plugin (Session, PLUGIN, plugin_type (format), "")
	if proc:isnil () then error ("Ardour does not know the " .. format .. " plug-in \"" .. PLUGIN .. "\"") end
	if route:add_processor_by_index (proc, 0, nil, true) ~= 0 then error ("Ardour refused to insert the plug-in") end
	proc = find_plugin (route, format)

	-- The plug-in ignores, by design, the first program change that reaches it before its first
	-- audio block (the VST3 then silently keeps its defaults); a user picks a preset from an
	-- insert that is already running, so let it run first.
	settle (8)
	local plugin = proc:to_insert ():plugin (0)
	local record = plugin:preset_by_label (preset)
	if not record then error ("the " .. format .. " plug-in offers no preset \"" .. preset .. "\"") end
	if not plugin:load_preset (record) then error ("Ardour could not load preset \"" .. preset .. "\"") end
	settle (8)

	local all = controls (proc)
	local wanted = {}
	for i = 7, #arg do
		local label, value = arg[i]:match ("^(.-)=(.*)$")
		local control = all[label]
		if not control then error ("the " .. format .. " plug-in shows Ardour no parameter \"" .. tostring (label) .. "\"") end
		wanted[label] = host_value (control, tonumber (value))
		control:set_value (wanted[label], PBD.GroupControlDisposition.NoGroup)
	end
	settle (8)

	-- Read back through the host: for the VST3 this is the plug-in's own value.
	for label, value in pairs (wanted) do
		local now = all[label]:get_value ()
		if math.abs (now - value) > 1e-6 then
			error (string.format ("%s: set %.9g from the host, the host now reads %.9g", label, value, now))
		end
	end

	dump (dumpfile, proc)
	Session:save_state ("", false, false, false, false, false)
	close_session ()

elseif mode == "reopen" then
	local dir, name, format, dumpfile, snapshot = arg[2], arg[3], arg[4], arg[5], arg[6]
	local route = open (dir, name)
	local proc = find_plugin (route, format)
	settle (8)
	dump (dumpfile, proc)
	Session:save_state (snapshot, false, false, false, false, false)
	close_session ()

else
	error ("usage: session.lua create|insert|reopen ...")
end
