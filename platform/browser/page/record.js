// Recording the screen with the browser's own recorder: the frames drawn on a canvas of their
// own at 5 by 6 device pixels each (the 4:3 view of the PC's screen, 1600x1200, kept sharp),
// whose stream a MediaRecorder makes a video of, saved when the recording stops. Its one name
// is toermaRecording; page.js hands it the frames.
'use strict';

const toermaRecording = (() => {
  const pixel = { across: 5, down: 6 };
  // The kinds of file tried in order; the browser picks the first it can make.
  const kinds = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4'];
  // While the picture stays, it is drawn again this often, so that the video holds it for as
  // long as the page showed it.
  const holdEvery = 500;  // ms

  // button starts and stops; say(text) tells what happened; source is the screen canvas.
  function attach(button, source, say) {
    const scaled = document.createElement('canvas');
    scaled.width = source.width * pixel.across;
    scaled.height = source.height * pixel.down;
    const context = scaled.getContext('2d', { alpha: false });
    let recorder = null;
    let hold = null;

    function draw() {
      if (!recorder) return;
      context.imageSmoothingEnabled = false;
      context.drawImage(source, 0, 0, scaled.width, scaled.height);
    }

    function start() {
      if (!window.MediaRecorder || !scaled.captureStream) {
        say('This browser cannot record the screen.');
        return;
      }
      const kind = kinds.find(k => MediaRecorder.isTypeSupported(k));
      const stream = scaled.captureStream();
      const chunks = [];
      try {
        recorder = new MediaRecorder(stream, kind ? { mimeType: kind } : {});
      } catch (e) {
        say('This browser cannot record the screen.');
        return;
      }
      const own = recorder;
      own.addEventListener('dataavailable', e => { if (e.data.size) chunks.push(e.data); });
      own.addEventListener('stop', () => {
        for (const track of stream.getTracks()) track.stop();
        const type = own.mimeType || kind || 'video/webm';
        const name = type.startsWith('video/mp4') ? 'toerma.mp4' : 'toerma.webm';
        toermaPage.download(new Blob(chunks, { type }), name);
        say(`The recording is saved as ${name}.`);
      });
      draw();
      own.start(1000);
      hold = setInterval(draw, holdEvery);
      button.textContent = 'Stop recording';
      say('Recording the screen: Stop recording saves it.');
    }

    function stop() {
      draw();  // the last picture, up to now
      clearInterval(hold);
      const own = recorder;
      recorder = null;
      own.stop();
      button.textContent = 'Record';
    }

    button.addEventListener('click', () => (recorder ? stop() : start()));
    return { draw, recording: () => recorder !== null };
  }

  return { attach };
})();
